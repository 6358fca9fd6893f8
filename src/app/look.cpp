/*
 * Works application-wide: the sheet's rules are laid over Fusion's drawing, and windows without an
 * icon of their own take this one.
 */
#include "app/look.h"

#include "look/style_sheets.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

namespace app {

void apply_look(QApplication& application) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setStyleSheet(look::style_sheet_resource(QStringLiteral(":/app/style.qss")));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/hidden-figures.svg")));
}

} // namespace app

#include "app/look.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStyleFactory>

namespace app {

void apply_look(QApplication& application) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFile style(QStringLiteral(":/app/style.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        application.setStyleSheet(QString::fromUtf8(style.readAll()));
    }
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/hidden-figures.svg")));
}

} // namespace app

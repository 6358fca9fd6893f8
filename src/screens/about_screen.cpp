/*
 * Shows the static about page, fills in the application's version and reports the back button
 * through back_pressed.
 */
#include "screens/about_screen.h"

#include "ui_about.h"

#include <QCoreApplication>

namespace screens {

AboutScreen::AboutScreen(QWidget* parent) : Screen(parent), _ui(std::make_unique<Ui::About>()) {
    _ui->setupUi(this);
    const QString version = QCoreApplication::applicationVersion();
    // Without a version the label keeps its layout text.
    if (!version.isEmpty()) {
        _ui->VersionLabel->setText(QStringLiteral("版本 %1").arg(version));
    }
    connect(_ui->BackBtn, &QPushButton::clicked, this, &AboutScreen::back_pressed);
    set_default_button(_ui->BackBtn);
    set_back_button(_ui->BackBtn);
    set_first_focus(_ui->BackBtn);
}

// Defined here because unique_ptr needs the complete Ui::About to delete it.
AboutScreen::~AboutScreen() = default;

} // namespace screens

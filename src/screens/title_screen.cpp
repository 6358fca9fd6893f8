#include "screens/title_screen.h"

#include "ui_title.h"

#include <QKeyEvent>

namespace screens {

TitleScreen::TitleScreen(QWidget* parent) : Screen(parent), _ui(std::make_unique<Ui::Title>()) {
    _ui->setupUi(this);
    connect(_ui->EnterLobbyBtn, &QPushButton::clicked, this, &TitleScreen::enter_lobby_pressed);
    connect(_ui->GuideBtn, &QPushButton::clicked, this, &TitleScreen::guide_pressed);
    connect(_ui->SettingsBtn, &QPushButton::clicked, this, &TitleScreen::settings_pressed);
    connect(_ui->AboutBtn, &QPushButton::clicked, this, &TitleScreen::about_pressed);
    set_default_button(_ui->EnterLobbyBtn);
    set_first_focus(_ui->EnterLobbyBtn);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::set_notice(const QString& text) {
    _ui->Notice->setText(text);
    _ui->Notice->setVisible(!text.isEmpty());
}

void TitleScreen::keyPressEvent(QKeyEvent* event) {
    // The menu is a column: the arrow keys walk it like Tab and Shift+Tab.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    Screen::keyPressEvent(event);
}

} // namespace screens

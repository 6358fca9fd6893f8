/*
 * Passes the menu buttons' clicks on as signals and runs the countdown of the offer to rejoin a
 * room. offer_rejoin loads the ticket's entry once and hooks the frame signal; each frame then
 * works out the time left, until none remains and the entry, the ticket and the box go. The ticket
 * is kept by pointer, so it must outlive the offer.
 */
#include "screens/title_screen.h"

#include "platform/frame_loop.h"
#include "ui_title.h"

#include <QKeyEvent>

namespace screens {

TitleScreen::TitleScreen(QWidget* parent) : Screen(parent), _ui(std::make_unique<Ui::Title>()) {
    _ui->setupUi(this);
    connect(_ui->RejoinBtn, &QPushButton::clicked, this, &TitleScreen::rejoin_pressed);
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

QString TitleScreen::rejoin_offer_text(std::int64_t ms_left) {
    // Whole seconds, rounded up: "0" would read as already gone.
    const std::int64_t seconds = (ms_left + 999) / 1000;
    // 1 ms gives 1, 1000 ms still 1, and 1001 ms gives 2.
    return QStringLiteral("上次的对局还为你保留着座位：座位还保留 %1 秒").arg(seconds);
}

void TitleScreen::offer_rejoin(const settings::RejoinTicket& ticket,
                               platform::FrameLoop& frame_loop) {
    _rejoin_ticket = &ticket;
    _rejoin_entry = ticket.load();
    if (!_rejoin_entry) {
        return;
    }
    connect(&frame_loop, &platform::FrameLoop::frame, this, &TitleScreen::_update_rejoin_offer);
    // Runs once without waiting for a frame, so a ticket that has already run out is cleared at
    // once.
    _update_rejoin_offer();
}

void TitleScreen::_update_rejoin_offer() {
    if (!_rejoin_entry) {
        return;
    }
    const std::int64_t left = _rejoin_ticket->seat_ms_left(*_rejoin_entry);
    if (left <= 0) {
        // The frame connection stays, so the empty entry is what makes later calls return early.
        _rejoin_entry.reset();
        static_cast<void>(_rejoin_ticket->clear());
        _ui->RejoinBox->hide();
        return;
    }
    const QString text = rejoin_offer_text(left);
    // Called every frame, while the text changes about once a second.
    if (_ui->RejoinText->text() != text) {
        _ui->RejoinText->setText(text);
    }
    _ui->RejoinBox->show();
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

#pragma once

#include "screens/screen.h"
#include "settings/rejoin_ticket.h"

#include <memory>
#include <optional>

namespace platform {
class FrameLoop;
}

namespace Ui {
class Title;
}

namespace screens {

// The title menu, from which the other screens are reached and to which every
// way back leads. It has no way back of its own.
class TitleScreen final : public Screen {
    Q_OBJECT
public:
    explicit TitleScreen(QWidget* parent = nullptr);
    ~TitleScreen() override;

    [[nodiscard]] const Ui::Title& ui() const { return *_ui; }

    // A line the player should read on arrival, such as why the last match
    // ended, shown as plain text above the menu; empty shows none. It goes
    // with the screen: the next title menu starts without it.
    void set_notice(const QString& text);

    // With a ticket left by a run that stopped unasked, offers to go back
    // into its room while the seat is still kept, counting the seconds down;
    // once they have run out the offer goes and the ticket is forgotten.
    void offer_rejoin(const settings::RejoinTicket& ticket, platform::FrameLoop& frame_loop);

    // What the offer reads for that many milliseconds left.
    [[nodiscard]] static QString rejoin_offer_text(std::int64_t ms_left);

signals:
    void rejoin_pressed();
    void enter_lobby_pressed();
    void guide_pressed();
    void settings_pressed();
    void about_pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _update_rejoin_offer();

    std::unique_ptr<Ui::Title> _ui;
    const settings::RejoinTicket* _rejoin_ticket = nullptr;
    std::optional<settings::RejoinTicket::Entry> _rejoin_entry;
};

} // namespace screens

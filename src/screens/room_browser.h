#pragma once

#include "room/seat_count.h"
#include "screens/room_list_rows.h"
#include "screens/screen.h"
#include "screens/screen_services.h"
#include "settings/rejoin_ticket.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace Ui {
class Lobby;
}

namespace room {
class PendingResult;
class RoomClient;
struct RoomError;
} // namespace room

namespace screens {

class NicknamePrompt;

// The screen between the connection screen and the match screen: lists the
// game server's rooms and refreshes the list every 5 seconds, creates a room,
// joins a listed one and, in debug builds, offers a quick match. Each of
// these first makes sure the player has a nickname, asking for one when
// needed and then carrying on with what was asked. A success stores the
// client and the joined room in the session holder and raises room_joined.
class RoomBrowser final : public Screen {
    Q_OBJECT
public:
    static constexpr const char* ROOM_NAME = "game";
    static constexpr int PLAYER_MIN = 2;
    static constexpr int PLAYER_MAX = room::SEAT_COUNT;
    static constexpr int BOT_MIN = 1;
    static constexpr int BOT_MAX = 8;
    static constexpr int BOT_DEFAULT = 2;
    static constexpr double LIST_REFRESH_SEC = 5.0;
    // The longest room name the game server keeps, in characters.
    static constexpr int ROOM_NAME_MAX_LENGTH = 24;

    // What waits for the nickname prompt: nothing, the welcome of a first
    // entry without a nickname, or the request that asked for a nickname.
    enum class PendingAction {
        None,
        LobbyEnter,
        Create,
        Join,
        QuickMatch,
    };

    // One listed room as the list shows it.
    using RoomRow = RoomListRows::Row;

    explicit RoomBrowser(const ScreenServices& services, QWidget* parent = nullptr);
    ~RoomBrowser() override;

    // Takes the client from the session holder (or leads back to the title
    // menu without one), starts the first listing and, without a nickname,
    // opens the nickname prompt.
    void enter() override;
    // Set before enter: goes straight back into the room of the rejoin
    // ticket instead of first asking whether the seat is kept (the player
    // took the title menu's offer).
    void rejoin_on_entry() { _rejoin_on_entry = true; }

    [[nodiscard]] const Ui::Lobby& ui() const { return *_ui; }
    // The rows shown now, in the listing's order.
    [[nodiscard]] const QList<RoomRow>& room_rows() const { return _list_rows->shown_rows(); }
    // The header row; null before the first listing completes.
    [[nodiscard]] QWidget* header_row() const { return _list_rows->header_row(); }
    // The line that says how many rooms are left out (hidden when none are).
    [[nodiscard]] QLabel* left_out_line() const { return _list_rows->left_out_line(); }
    // Null until the prompt is first needed.
    [[nodiscard]] NicknamePrompt* nickname_popup() const;
    [[nodiscard]] double list_refresh_timer() const { return _list_refresh_timer; }
    [[nodiscard]] PendingAction pending_action() const { return _pending_action; }
    [[nodiscard]] const QString& pending_join_room_id() const { return _pending_join_room_id; }

signals:
    // Create, join or quick match succeeded: the holder has client and room.
    void room_joined();
    void back_pressed();

private:
    [[nodiscard]] bool _has_nickname() const;
    [[nodiscard]] QString _nickname() const;
    [[nodiscard]] QVariantMap _join_options() const;
    void _set_status(const QString& text);
    void _show_welcome(const QString& nickname);
    // A nickname that could not be saved: shown under the top bar, so the
    // status line keeps showing what it must.
    void _show_save_notice(const QString& text);

    void _on_frame(double delta_sec);
    // Starts a listing; on_done runs once it has completed, whatever it gave.
    void _start_listing(std::function<void()> on_done = {});
    // serial: the listing's place in the order the listings started.
    void _show_listing(quint64 serial, const room::PendingResult& result);
    void _show_listing_failure(const room::RoomError& error);
    void _end_listing_failure();
    void _update_focus_order();
    void _limit_room_name(const QString& text);

    void _on_refresh_pressed();
    void _on_create_pressed();
    void _on_join_pressed(const QString& room_id);
    void _on_quick_match_pressed();
    void _start_pending_action(PendingAction action, const QString& room_id = {});
    void _on_nickname_submitted(const QString& nickname);
    void _on_nickname_cancelled();

    void _create();
    void _join(const QString& room_id);
    void _quick_match();
    // One create or join (quick match, rejoin) at a time: while one waits,
    // the buttons that would start another are disabled.
    void _set_request_waiting(bool waiting);
    // Stores the client and the joined room in the holder and moves on.
    void _take_joined_room(const room::PendingResult& result);
    // With a rejoin ticket from the last run: asks the server whether it
    // still keeps that seat, and offers "重新加入" while it does. The offer
    // and what became of it have a box of their own, so the status line
    // keeps showing what it must.
    void _offer_rejoin();
    // Counts the offer's seconds down; once they run out the offer goes.
    void _update_rejoin_countdown();
    void _on_rejoin_pressed();
    void _forget_rejoin(const QString& text);
    void _show_rejoin(const QString& text, bool offered);

    std::unique_ptr<Ui::Lobby> _ui;
    ScreenServices _services;
    std::shared_ptr<room::RoomClient> _client;
    double _list_refresh_timer = 0.0;
    PendingAction _pending_action = PendingAction::None;
    QString _pending_join_room_id;
    QPointer<NicknamePrompt> _nickname_popup;
    QString _placeholder_name;
    RoomListRows* _list_rows = nullptr;
    // Listings started so far, and the serial of the newest one shown (its
    // rooms, or its failure in the status line).
    quint64 _listings_started = 0;
    quint64 _newest_listing_shown = 0;
    // The status text of a failed listing while it shows, and the text it
    // took the place of, which a later successful listing puts back.
    QString _listing_failure_text;
    QString _status_before_listing_failure;
    bool _request_waiting = false;
    std::optional<settings::RejoinTicket::Entry> _rejoin_entry;
    // The seat check answered yes and the offer shows with its countdown.
    bool _rejoin_offered = false;
    bool _rejoin_on_entry = false;
};

} // namespace screens

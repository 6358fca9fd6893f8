#pragma once

#include "screens/room_client_factory.h"
#include "screens/screen.h"

#include <memory>

namespace Ui {
class Connecting;
}

namespace room {
class RoomHolder;
}

namespace screens {

// Between the title menu and the room browser: makes a fresh room client for
// the game server's endpoint and proves that the server answers by listing
// its rooms. On success the client goes into the session holder; on failure
// the screen shows why, with a button back to the menu. There is no retry
// here: entering again from the menu makes a new client.
class ConnectingScreen final : public Screen {
    Q_OBJECT
public:
    static constexpr const char* ROOM_NAME = "game";

    ConnectingScreen(room::RoomHolder& holder, QString server_url, RoomClientFactory make_client,
                     QWidget* parent = nullptr);
    ~ConnectingScreen() override;

    // Starts connecting.
    void enter() override;

    [[nodiscard]] const Ui::Connecting& ui() const { return *_ui; }

signals:
    // The listing succeeded; the holder keeps the new client.
    void connected();
    void back_pressed();

private:
    void _show_failure(const QString& message);

    std::unique_ptr<Ui::Connecting> _ui;
    room::RoomHolder& _holder;
    QString _server_url;
    RoomClientFactory _make_client;
    std::shared_ptr<room::RoomClient> _client;
};

} // namespace screens

#pragma once

#include "fake_pad_source.h"
#include "fake_room_client.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "input/input_util.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"
#include "room/room_holder.h"
#include "room/schemas/game_schemas.h"
#include "screens/screen_services.h"
#include "settings/key_bind_manager.h"
#include "settings/rejoin_ticket.h"
#include "settings/settings_manager.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace screens_test {

// The process-wide objects of one test: a session holder with a fake client,
// a frame loop stepped by hand, and the settings store, key bindings and
// rejoin ticket kept in a temporary folder.
struct ScreenWorld {
    ScreenWorld() {
        EXPECT_TRUE(data_dir.isValid());
        settings = std::make_unique<settings::SettingsManager>(
            data_dir.path(), [] { return platform::RandomSource::seeded(7); });
        holder.client = client;
        input::add_default_actions(action_map);
        key_binds = std::make_unique<settings::KeyBindManager>(action_map, data_dir.path());
    }

    [[nodiscard]] QString key_name(const char* action) const {
        return input::InputUtil::get_action_key_name(action_map, QLatin1String(action));
    }

    [[nodiscard]] screens::ScreenServices services() {
        screens::ScreenServices s{holder, frame_loop};
        s.settings = settings.get();
        s.action_map = &action_map;
        s.key_binds = key_binds.get();
        s.pad = &pad;
        s.rejoin_ticket = &rejoin_ticket;
        s.server_url = QStringLiteral("wss://game.test:2567");
        s.make_client =
            [this](
                const QString& url) -> std::expected<std::shared_ptr<room::RoomClient>, QString> {
            ++clients_made;
            last_client_url = url;
            if (!client_error.isEmpty()) {
                return std::unexpected(client_error);
            }
            next_client = std::make_shared<test_support::FakeRoomClient>(url);
            return next_client;
        };
        s.root_type = &room::schemas::game_state_type();
        s.debug_build = debug_build;
        s.make_random = [] { return platform::RandomSource::seeded(42); };
        return s;
    }

    // Starts over within the same test: a new client in the holder, no room,
    // and an empty settings store in a folder of its own. The frame loop
    // stays, since only one may drive Qt's animations at a time.
    void renew() {
        ++_generation;
        const QString dir = data_dir.filePath(QStringLiteral("run-%1").arg(_generation));
        settings = std::make_unique<settings::SettingsManager>(
            dir, [] { return platform::RandomSource::seeded(7); });
        client = std::make_shared<test_support::FakeRoomClient>();
        holder.client = client;
        holder.room.reset();
    }

    void configure_nickname(const QString& nickname) {
        settings->set_player_nickname(nickname);
        ASSERT_EQ(settings->save(), 0);
    }

    // Runs the posted events: completions of results and deferred deletions.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir data_dir;
    std::unique_ptr<settings::SettingsManager> settings;
    input::InputActionMap action_map;
    std::unique_ptr<settings::KeyBindManager> key_binds;
    // The wall clock of the rejoin ticket, moved by hand.
    std::int64_t now_ms = 1'800'000'000'000;
    // Kept beside the settings, as the program keeps it.
    settings::RejoinTicket rejoin_ticket{data_dir.path(), [this] { return now_ms; }};
    // No controller plugged in until a test plugs one.
    FakePadSource pad;
    platform::FrameLoop frame_loop;
    room::RoomHolder holder;
    std::shared_ptr<test_support::FakeRoomClient> client =
        std::make_shared<test_support::FakeRoomClient>();
    std::shared_ptr<test_support::FakeRoomClient> next_client;
    QString client_error;
    QString last_client_url;
    int clients_made = 0;
    bool debug_build = true;

private:
    int _generation = 0;
};

} // namespace screens_test

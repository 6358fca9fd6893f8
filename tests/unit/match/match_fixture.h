#pragma once

#include "fake_room.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "manual_controls.h"
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "recording_log.h"
#include "recording_views.h"
#include "room/room_client.h"
#include "room/room_holder.h"
#include "room/schemas/game_state.h"
#include "sound_testing/recording_music_player.h"

#include <gtest/gtest.h>

#include <memory>

namespace match_test {

// A room client that is only carried around by the session holder.
class IdleRoomClient final : public room::RoomClient {
public:
    [[nodiscard]] QString endpoint() const override { return QStringLiteral("wss://127.0.0.1:1"); }
    [[nodiscard]] std::unique_ptr<room::PendingResult> list_rooms(const QString&) override {
        return nullptr;
    }
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    create_room(const room::RecordType&, const QString&, const QVariantMap&) override {
        return nullptr;
    }
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    join_by_id(const room::RecordType&, const QString&, const QVariantMap&) override {
        return nullptr;
    }
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    join_or_create(const room::RecordType&, const QString&, const QVariantMap&) override {
        return nullptr;
    }
    [[nodiscard]] std::unique_ptr<room::PendingResult> check_seat_kept(const QString&,
                                                                       const QString&) override {
        return nullptr;
    }
    [[nodiscard]] std::unique_ptr<room::PendingResult>
    rejoin(const room::RecordType&, const QString&, const QString&) override {
        return nullptr;
    }
};

// A match controller on an in-memory room with recording views, recorded
// sound cues and music, a hand-stepped frame loop and a manual clock.
class MatchFixture : public ::testing::Test {
protected:
    MatchFixture() {
        input::add_default_actions(actions);
        holder.client = client;
        holder.room = room;
    }

    // Creates the controller (with the room held unless told otherwise).
    void start(bool with_room = true) {
        if (!with_room) {
            holder.room.reset();
        }
        controller =
            std::make_unique<match::MatchController>(holder, nullptr, &music, loop, clock, map, ui);
        controller->set_player_input(player_input());
        controller->set_rejoin_ticket(rejoin_ticket);
        connect_outputs();
        controller->start();
    }

    // The game's action map, the on-screen controls and the system named by
    // os_name.
    match::MatchController::PlayerInput player_input() {
        return {.action_map = &actions,
                .controls = &controls,
                .os = platform::OsInfo{.os_name = os_name}};
    }

    // Records the controller's cues and screen change requests.
    void connect_outputs() {
        QObject::connect(controller.get(), &match::MatchController::cue_raised,
                         [this](const QString& category) { played_cues.append(category); });
        QObject::connect(controller.get(), &match::MatchController::exit_to_title_requested,
                         [this] { ++title_requests; });
        QObject::connect(controller.get(), &match::MatchController::exit_to_room_browser_requested,
                         [this] { ++room_browser_requests; });
    }

    // One server update that touched the clock only: one notification and
    // the whole-state event, which runs the update's one refresh.
    void tick() { room->apply({QStringLiteral("serverTimeMs:replace")}); }

    void forget_calls() {
        map.clear();
        ui.clear();
        played_cues.clear();
        room->clear_sent();
        log.lines.clear();
    }

    // The categories of the cues played so far.
    QStringList cues() const { return played_cues; }

    void set_phase(const QString& phase) {
        room->set_field(room::schemas::GameStateFields::phase, test_support::FakeRoom::text(phase));
    }

    std::shared_ptr<test_support::FakeRoom> room = std::make_shared<test_support::FakeRoom>();
    std::shared_ptr<IdleRoomClient> client = std::make_shared<IdleRoomClient>();
    room::RoomHolder holder;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    QStringList played_cues;
    // Actions are pressed by calls here, as the touch buttons press them.
    input::InputActionMap actions;
    test_support::ManualControls controls;
    QString os_name = QStringLiteral("Linux");
    sound_testing::RecordingMusicPlayer music;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    std::unique_ptr<match::MatchController> controller;
    // Where the controller keeps the joined room; none keeps nothing.
    const settings::RejoinTicket* rejoin_ticket = nullptr;
    // The log lines written while the fixture lives.
    test_support::RecordingLog log;
    int title_requests = 0;
    int room_browser_requests = 0;
};

} // namespace match_test

// The match controller on a room of the development server, reached through
// the real room client over wss on 127.0.0.1: the lobby seats, the nickname,
// the ready press, the start of play, the figure records and a figure that
// leaves the state; and a match played with key events through the input
// action map: moving, swearing, placing a bomb and defusing one. The test
// control channel drives what the rules would take long to reach.
#include "input/action_names.h"
#include "input/default_actions.h"
#include "input/gamepad/gamepad_source.h"
#include "input/input_action_map.h"
#include "input/pad_action_feeder.h"
#include "input/pad_bindings.h"
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "recording_views.h"
#include "room/colyseus/colyseus_client.h"
#include "room/room_holder.h"
#include "room/schemas/game_schemas.h"
#include "settings/settings_manager.h"

#include "dev_server.h"
#include "event_wait.h"
#include "virtual_pad.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using test_support::DevServer;

constexpr int WAIT_MS = 15'000;
const QString NICKNAME = QStringLiteral("测试玩家");

// Runs the event loop, and the frame loop a frame at a time, until `done`
// holds or the time is up.
bool wait_until(platform::FrameLoop& loop, const std::function<bool()>& done,
                int timeout_ms = WAIT_MS) {
    return test_support::wait_until(done, timeout_ms, [&loop] { loop.advance(1.0 / 60); });
}

class MatchControllerE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_dir.isValid());
        const auto started = server.start();
        ASSERT_TRUE(started.has_value()) << started.error().toStdString();
        auto made = room::ColyseusClient::make(server.endpoint_url());
        ASSERT_TRUE(made.has_value()) << room::log_text(made.error()).toStdString();
        holder.client = *made;

        std::unique_ptr<room::PendingResult> created(
            holder.client->create_room(room::schemas::game_state_type(), QStringLiteral("game"),
                                       {{"mode", "custom"},
                                        {"roomName", QStringLiteral("控制器房间")},
                                        {"maxClients", 2},
                                        {"botCount", 2},
                                        {"player_id", settings.get_player_id()}}));
        ASSERT_TRUE(wait_until(loop, [&] { return created->is_done(); }));
        ASSERT_EQ(created->state(), room::PendingResult::State::Success)
            << created->error_text().toStdString() << "\n"
            << server.log().toStdString();
        holder.room = created->joined_room();
        room_path = QStringLiteral("/__test/rooms/") + holder.room->room_id();
        session_id = holder.room->session_id();
        settings.set_player_nickname(NICKNAME);
    }

    // The messages of one type that the server received from this client.
    QJsonArray received(const QString& type) {
        const auto answer = server.received(room_path, session_id, type);
        EXPECT_TRUE(answer.has_value()) << (answer ? "" : answer.error().toStdString());
        return answer.value_or(QJsonArray());
    }

    void post(const QString& what, const QJsonObject& body) {
        const auto answer = server.post_json(room_path + what, body);
        ASSERT_TRUE(answer.has_value()) << answer.error().toStdString();
    }

    // Starts the match at once and waits until our figure and the robots are
    // on the map; then the rules stand still, while moves and presses are
    // still taken.
    void start_paused_match(const match::MatchController& controller) {
        post(QStringLiteral("/start"), {{"countdownSec", 0}});
        ASSERT_TRUE(wait_until(loop, [&] {
            return controller.current_phase() == match::RoomPhase::Playing &&
                   !controller.my_entity_id().isEmpty() && map.last_figures().size() >= 3;
        })) << server.log().toStdString();
        post(QStringLiteral("/pause"), {{"paused", true}});
    }

    // The own seat of the last seat list; none before it is seated.
    std::optional<match::LobbySeat> own_seat() const {
        const std::optional<match::LobbySeatList> list = ui.last_lobby_seats();
        if (!list) {
            return std::nullopt;
        }
        for (const std::optional<match::LobbySeat>& seat : list->seats) {
            if (seat && seat->session_id == session_id) {
                return seat;
            }
        }
        return std::nullopt;
    }

    const match::FigureDisplayRecord* figure(const QString& entity_id) const {
        for (const match::FigureEntry& entry : map.last_figures()) {
            if (entry.entity_id == entity_id) {
                return &entry.record;
            }
        }
        return nullptr;
    }

    // The entity of the state as the server's control channel shows it.
    QJsonObject server_entity(const QString& entity_id) {
        const auto answer = server.get_json(room_path + QStringLiteral("/state"));
        EXPECT_TRUE(answer.has_value()) << (answer ? "" : answer.error().toStdString());
        return answer ? answer
                            ->toObject()[QStringLiteral("state")][QStringLiteral("entities")]
                                        [entity_id]
                            .toObject()
                      : QJsonObject();
    }

    QTemporaryDir data_dir;
    settings::SettingsManager settings{data_dir.path()};
    DevServer server;
    room::RoomHolder holder;
    platform::FrameLoop loop;
    platform::SystemClock clock;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    QString room_path;
    QString session_id;
};

TEST_F(MatchControllerE2e, FromTheLobbyIntoPlayAndAFigureThatLeaves) {
    match::MatchController controller(holder, &settings, nullptr, loop, clock, map, ui);
    int exits = 0;
    QObject::connect(&controller, &match::MatchController::exit_to_title_requested,
                     [&exits] { ++exits; });
    controller.start();

    // Lobby: the own seat shows with the nickname the controller sent, once.
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat() && own_seat()->nickname == NICKNAME; }))
        << server.log().toStdString();
    EXPECT_EQ(ui.last(QStringLiteral("set_lobby_player_list"))[1].toInt(), 2);
    EXPECT_EQ(ui.last(QStringLiteral("set_lobby_player_list"))[5].toString(), session_id);
    EXPECT_EQ(map.last(QStringLiteral("set_lobby_ready_overlay")), (QVariantList{true, false}));
    EXPECT_EQ(ui.last(QStringLiteral("set_room_info")),
              (QVariantList{QStringLiteral("控制器房间"), 2, 2}));
    const QJsonArray nicknames = received(QStringLiteral("setNickname"));
    ASSERT_EQ(nicknames.size(), 1);
    EXPECT_EQ(nicknames[0][QStringLiteral("payload")][QStringLiteral("nickname")].toString(),
              NICKNAME);

    // Ready: sent at the end of the frame; the seat and the overlay follow.
    controller.on_ready_pressed();
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat() && own_seat()->ready; }));
    EXPECT_EQ(map.last(QStringLiteral("set_lobby_ready_overlay")), (QVariantList{true, true}));
    EXPECT_EQ(received(QStringLiteral("ready")).size(), 1);

    // Play: the server starts the match, assigns our figure and fills the map.
    ASSERT_NO_FATAL_FAILURE(start_paused_match(controller));
    const QString me = controller.my_entity_id();
    // "assign" sends the nickname again.
    EXPECT_TRUE(
        wait_until(loop, [&] { return received(QStringLiteral("setNickname")).size() == 2; }));
    EXPECT_EQ(map.last(QStringLiteral("set_entities"))[1].toString(), me);
    ASSERT_NE(figure(me), nullptr);
    for (const match::FigureEntry& entry : map.last_figures()) {
        EXPECT_FALSE(entry.record.publicNumber.isEmpty()) << entry.entity_id.toStdString();
        EXPECT_NE(entry.record.publicNumber, QStringLiteral("?")) << entry.entity_id.toStdString();
    }
    EXPECT_EQ(map.last(QStringLiteral("set_death_anim_enabled")), QVariantList{true});

    // A robot leaves the state: it stays in the figure list as out, last.
    QString robot;
    QString robot_number;
    for (const match::FigureEntry& entry : map.last_figures()) {
        if (entry.entity_id != me) {
            robot = entry.entity_id;
            robot_number = entry.record.publicNumber;
            break;
        }
    }
    ASSERT_FALSE(robot.isEmpty());
    post(QStringLiteral("/state"), {{"entities", QJsonObject{{robot, QJsonValue()}}}});
    ASSERT_TRUE(wait_until(loop, [&] { return figure(robot) == nullptr; }));
    const match::FigureListItems items = ui.last_entity_items();
    ASSERT_FALSE(items.isEmpty());
    const match::FigureListItem& last = items.last();
    EXPECT_EQ(last.entity_id, robot);
    EXPECT_EQ(last.publicNumber, robot_number);
    EXPECT_TRUE(last.is_eliminated);
    int mine = 0;
    for (const match::FigureListItem& item : items) {
        mine += item.is_me ? 1 : 0;
    }
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(exits, 0);
}

TEST_F(MatchControllerE2e, LeavingOnPurposeKeepsTheClientAndAKickDropsIt) {
    match::MatchController controller(holder, &settings, nullptr, loop, clock, map, ui);
    int to_room_browser = 0;
    int to_title = 0;
    QObject::connect(&controller, &match::MatchController::exit_to_room_browser_requested,
                     [&] { ++to_room_browser; });
    QObject::connect(&controller, &match::MatchController::exit_to_title_requested,
                     [&] { ++to_title; });
    controller.start();
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat().has_value(); }));

    controller.on_leave_room_pressed();
    ASSERT_TRUE(wait_until(loop, [&] { return to_room_browser + to_title > 0; }));
    EXPECT_EQ(to_room_browser, 1);
    EXPECT_EQ(to_title, 0);
    EXPECT_FALSE(holder.has_room());
    ASSERT_NE(holder.client, nullptr);

    // A second stay, ended by the server: back to the title without the client.
    std::unique_ptr<room::PendingResult> joined(holder.client->join_or_create(
        room::schemas::game_state_type(), QStringLiteral("game"),
        {{"mode", "quick"}, {"player_id", settings.get_player_id()}}));
    ASSERT_TRUE(wait_until(loop, [&] { return joined->is_done(); }));
    ASSERT_EQ(joined->state(), room::PendingResult::State::Success)
        << joined->error_text().toStdString();
    holder.room = joined->joined_room();
    room_path = QStringLiteral("/__test/rooms/") + holder.room->room_id();
    session_id = holder.room->session_id();
    match::MatchController second(holder, &settings, nullptr, loop, clock, map, ui);
    QObject::connect(&second, &match::MatchController::exit_to_title_requested,
                     [&] { ++to_title; });
    second.start();
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat().has_value(); }));
    post(QStringLiteral("/kick"), {{"sessionId", session_id}});
    ASSERT_TRUE(wait_until(loop, [&] { return to_title == 1; }));
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client, nullptr);
}

// Key events as a window of the application receives them; the offscreen
// platform gives no scan code, so the key itself names the keyboard place.
class KeyboardPlayer {
public:
    KeyboardPlayer() {
        input::add_default_actions(map);
        map.install_application_filter();
    }
    void press(Qt::Key key) { send(QEvent::KeyPress, key); }
    void release(Qt::Key key) { send(QEvent::KeyRelease, key); }

    input::InputActionMap map;

private:
    void send(QEvent::Type type, Qt::Key key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&_window, &event);
    }
    QWindow _window;
};

TEST_F(MatchControllerE2e, PlayedWithTheKeyboardMoveSwearBombAndDefuse) {
    KeyboardPlayer keyboard;
    match::MatchController controller(holder, &settings, nullptr, loop, clock, map, ui);
    controller.set_player_input({.action_map = &keyboard.map});
    QStringList cues;
    QObject::connect(&controller, &match::MatchController::cue_raised,
                     [&cues](const QString& category) { cues.append(category); });
    controller.start();
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat().has_value(); }));

    ASSERT_NO_FATAL_FAILURE(start_paused_match(controller));
    const QString me = controller.my_entity_id();
    QStringList robots;
    for (const match::FigureEntry& entry : map.last_figures()) {
        if (entry.entity_id != me) {
            robots.append(entry.entity_id);
        }
    }
    ASSERT_GE(robots.size(), 2);
    const QString target = robots[0];
    const QString placer = robots[1];
    post(QStringLiteral("/state"),
         {{"entities", QJsonObject{{me, QJsonObject{{"x", 200}, {"y", 180}, {"dir", 8}}},
                                   {target, QJsonObject{{"x", 400}, {"y", 300}}},
                                   {placer, QJsonObject{{"x", 560}, {"y", 60}}}}}});
    ASSERT_TRUE(wait_until(loop, [&] { return figure(me) != nullptr && figure(me)->x == 200; }));

    // Move: holding D walks east, releasing it stops; each change is sent
    // once, and the first frame of play sent its stop.
    const auto sent_dirs = [this] {
        QList<int> dirs;
        for (const QJsonValue& move : received(QStringLiteral("move"))) {
            dirs.append(move[QStringLiteral("payload")][QStringLiteral("dir")].toInt());
        }
        return dirs;
    };
    keyboard.press(Qt::Key_D);
    ASSERT_TRUE(wait_until(loop, [&] {
        return sent_dirs() == QList<int>{8, 0};
    })) << QJsonDocument(received(QStringLiteral("move"))).toJson().toStdString();
    post(QStringLiteral("/advance"), {{"sec", 0.5}});
    ASSERT_TRUE(wait_until(loop, [&] { return figure(me)->x > 230; })) << "x " << figure(me)->x;
    keyboard.release(Qt::Key_D);
    ASSERT_TRUE(wait_until(loop, [&] { return sent_dirs() == QList<int>{8, 0, 8}; }));
    post(QStringLiteral("/advance"), {{"sec", 0.2}});
    ASSERT_TRUE(wait_until(loop, [&] { return server_entity(me)["dir"].toInt() == 8; }));
    const double stopped_x = server_entity(me)["x"].toDouble();
    post(QStringLiteral("/advance"), {{"sec", 0.3}});
    EXPECT_EQ(server_entity(me)["x"].toDouble(), stopped_x);

    // Swear while the robots' call is answered: the banner names the key
    // until the player has sworn.
    post(QStringLiteral("/oath"), {{"phase", "responding"}, {"remainingSec", 1.5}});
    ASSERT_TRUE(wait_until(loop, [&] {
        return map.last(QStringLiteral("set_top_banner")).value(1) ==
               QStringLiteral("立即按J键宣誓！");
    }));
    keyboard.press(Qt::Key_J);
    ASSERT_TRUE(wait_until(loop, [&] { return figure(me)->oathDone; }));
    keyboard.release(Qt::Key_J);
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner")).value(1),
              QStringLiteral("所有机器人宣誓效忠人类！"));
    EXPECT_EQ(received(QStringLiteral("oath")).size(), 1);
    EXPECT_EQ(cues.count(QStringLiteral("oath")), 1);

    // A robot within range in front of the player gets the preferred ring;
    // U places the bomb on it.
    const double my_x = figure(me)->x;
    post(QStringLiteral("/state"),
         {{"entities", QJsonObject{{target, QJsonObject{{"x", my_x + 25}, {"y", 180}}}}}});
    ASSERT_TRUE(wait_until(loop, [&] {
        return figure(target) != nullptr &&
               figure(target)->targetRing == match::TargetRingKind::Preferred;
    }));
    const QString target_number = figure(target)->publicNumber;
    keyboard.press(Qt::Key_U);
    ASSERT_TRUE(wait_until(loop, [&] {
        return figure(target) != nullptr && figure(target)->bombRemainingMs.has_value();
    })) << server.log().toStdString();
    keyboard.release(Qt::Key_U);
    EXPECT_GT(*figure(target)->bombRemainingMs, 0.0);
    EXPECT_EQ(figure(target)->targetRing, match::TargetRingKind::None);
    ASSERT_TRUE(wait_until(loop, [&] {
        return ui.last_feed_lines().join('\n').contains(
            QStringLiteral("[你对#%1安置了炸弹]").arg(target_number));
    }));
    EXPECT_EQ(cues.count(QStringLiteral("set-bomb")), 1);
    const QJsonArray placed = received(QStringLiteral("placeBomb"));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0][QStringLiteral("payload")][QStringLiteral("targetId")].toString(), target);

    // An exposed bomb on the player: the prompt and the overlay show, I
    // defuses it.
    post(QStringLiteral("/bomb"),
         {{"placerId", placer}, {"targetId", me}, {"exposed", true}, {"ageSec", 5.5}});
    ASSERT_TRUE(wait_until(
        loop, [&] { return ui.last(QStringLiteral("set_defuse_prompt")) == QVariantList{true}; }));
    const QVariantList overlay = map.last(QStringLiteral("set_defuse_overlay"));
    ASSERT_EQ(overlay.size(), 2);
    EXPECT_TRUE(overlay[0].toBool());
    EXPECT_NEAR(overlay[1].toDouble(), 0.75, 0.01);
    EXPECT_EQ(cues.count(QStringLiteral("bomb-found")), 1);
    keyboard.press(Qt::Key_I);
    ASSERT_TRUE(wait_until(loop, [&] {
        return ui.last(QStringLiteral("set_defuse_prompt")) == QVariantList{false};
    })) << server.log().toStdString();
    keyboard.release(Qt::Key_I);
    EXPECT_EQ(received(QStringLiteral("defuse")).size(), 1);
    EXPECT_EQ(cues.count(QStringLiteral("defused")), 1);
    ASSERT_TRUE(wait_until(loop, [&] {
        return ui.last_feed_lines().join('\n').contains(
            QStringLiteral("[你尝试拆弹，拆掉了1个炸弹]"));
    }));
    ASSERT_TRUE(
        wait_until(loop, [&] { return figure(me)->headTextKind == match::HeadTextKind::Defuse; }));
    EXPECT_EQ(map.last(QStringLiteral("set_defuse_overlay")), (QVariantList{false, 0.0}));
    EXPECT_EQ(controller.my_entity_id(), me);
}

// A player with a game controller: the source read every frame, its buttons
// and stick pressing the actions by the default pad bindings, as the program
// wires them.
TEST_F(MatchControllerE2e, PlayedWithAGamepadWalkSwearAndStopWhenUnplugged) {
    input::InputActionMap actions;
    input::add_default_actions(actions);
    input::GamepadSource source;
    ASSERT_TRUE(source.is_available());
    const input::PadBindings bindings;
    input::PadActionFeeder feeder(actions, bindings);
    QObject::connect(&loop, &platform::FrameLoop::frame, &source, [&source] {
        SDL_JoystickUpdate();
        source.poll();
    });
    QObject::connect(&source, &input::GamepadSource::state_changed,
                     [&feeder](const input::PadState& state) { feeder.update(state); });
    test_support::VirtualPad pad("测试手柄");
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();

    match::MatchController controller(holder, &settings, nullptr, loop, clock, map, ui);
    controller.set_player_input({.action_map = &actions});
    controller.start();
    ASSERT_TRUE(wait_until(loop, [&] { return own_seat().has_value() && source.is_connected(); }));
    ASSERT_NO_FATAL_FAILURE(start_paused_match(controller));
    const QString me = controller.my_entity_id();
    post(QStringLiteral("/state"),
         {{"entities", QJsonObject{{me, QJsonObject{{"x", 200}, {"y", 180}, {"dir", 8}}}}}});
    ASSERT_TRUE(wait_until(loop, [&] { return figure(me) != nullptr && figure(me)->x == 200; }));

    const auto sent_dirs = [this] {
        QList<int> dirs;
        for (const QJsonValue& move : received(QStringLiteral("move"))) {
            dirs.append(move[QStringLiteral("payload")][QStringLiteral("dir")].toInt());
        }
        return dirs;
    };
    // The stick pushed down and to the right walks south-east.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 26000);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 26000);
    ASSERT_TRUE(wait_until(loop, [&] {
        return sent_dirs() == QList<int>{8, 1};
    })) << QJsonDocument(received(QStringLiteral("move"))).toJson().toStdString();
    post(QStringLiteral("/advance"), {{"sec", 0.5}});
    ASSERT_TRUE(wait_until(loop, [&] {
        const QJsonObject entity = server_entity(me);
        return entity["x"].toDouble() > 210 && entity["y"].toDouble() > 190;
    })) << QJsonDocument(server_entity(me)).toJson().toStdString();

    // The d-pad alone, after the stick returns: west.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_TRUE(wait_until(loop, [&] { return sent_dirs().endsWith(4); }));

    // A swears while the robots' call is answered.
    post(QStringLiteral("/oath"), {{"phase", "responding"}, {"remainingSec", 1.5}});
    ASSERT_TRUE(wait_until(loop, [&] {
        return map.last(QStringLiteral("set_top_banner")).value(1) ==
               QStringLiteral("立即按J键宣誓！");
    }));
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(wait_until(loop, [&] { return figure(me)->oathDone; }));
    EXPECT_EQ(received(QStringLiteral("oath")).size(), 1);

    // Unplugged mid-move: the figure stops and nothing stays held.
    pad.unplug();
    ASSERT_TRUE(
        wait_until(loop, [&] { return !source.is_connected() && sent_dirs().endsWith(8); }));
    for (const char* action : input::ACTIONS) {
        EXPECT_FALSE(actions.is_action_pressed(QLatin1String(action))) << action;
    }
    EXPECT_EQ(received(QStringLiteral("oath")).size(), 1);
}

} // namespace

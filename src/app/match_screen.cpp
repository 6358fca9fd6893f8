/*
 * Builds the widgets of one match, hands them to a MatchController and routes signals between
 * them. Player actions from the side panel and the map go to the controller, and its ways out are
 * emitted again as the screen's own. The panel's leave button is caught here first: if leaving
 * would forfeit, the question is shown and _leave_way remembers whether the room or the window is
 * to be left, until _on_leave_confirmed() acts on it. The controller starts in enter(), after the
 * constructor has connected everything.
 */
#include "app/match_screen.h"

#include "app/leave_confirmation.h"
#include "controls/on_screen_controls.h"
#include "input/input_util.h"
#include "map/game_map.h"
#include "match/match_controller.h"
#include "panel/game_ui.h"
#include "platform/frame_loop.h"
#include "settings/settings_manager.h"
#include "sound/sound_effects.h"
#include "ui_main.h"

#include <QVBoxLayout>

namespace app {

namespace {

// The controls take the lower part of the map.
constexpr double CONTROLS_HEIGHT_SHARE = 0.45;

} // namespace

MatchScreen::MatchScreen(room::RoomHolder& holder, settings::SettingsManager* settings,
                         const settings::RejoinTicket* rejoin_ticket,
                         platform::FrameLoop& frame_loop, const MatchServices& services,
                         QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Main>()) {
    _ui->setupUi(this);
    input::InputActionMap* action_map = services.action_map;
    // Falls back to "?" when there is no action map. The pointer is captured by value, so the copy
    // given to the map does not depend on the services reference.
    const auto key_name = [action_map](const QString& action) {
        return action_map != nullptr ? input::InputUtil::get_action_key_name(*action_map, action)
                                     : QStringLiteral("?");
    };
    _map = new map::GameMap(frame_loop, services.clock, _random, _ui->MapSlot, key_name);
    _ui->MapSlotLayout->addWidget(_map);
    // The colours the player chose for telling kinds apart, for this match.
    const look::ColourVision vision = look::colour_vision_from_name(
        settings != nullptr ? settings->get_colour_vision() : QString());
    _map->set_colour_vision(vision);
    _ui->GameUI->set_colour_vision(vision);
    _map->set_hazard_clarity(settings != nullptr && settings->get_hazard_clarity());
    _ui->GameUI->set_frame_loop(&frame_loop);
    _ui->GameUI->set_defuse_key_name(key_name(QStringLiteral("defuse")));
    _controls = new controls::OnScreenControls(action_map, _ui->MapSlot);
    _controls->hide();

    // The map and the side panel must exist by now, as the controller takes both by reference.
    _controller = std::make_unique<match::MatchController>(
        holder, settings, services.music, frame_loop, services.clock, *_map, *_ui->GameUI);
    _controller->set_player_input({action_map, _controls, services.os});
    _controller->set_rejoin_ticket(rejoin_ticket);

    match::MatchController* controller = _controller.get();
    panel::GameUI* ui = _ui->GameUI;
    connect(ui, &panel::GameUI::connect_pressed, controller,
            &match::MatchController::on_connect_pressed);
    // Unlike its neighbours, this goes to the screen rather than straight to the controller, so
    // that a leave that would forfeit can be questioned first.
    connect(ui, &panel::GameUI::leave_room_pressed, this, &MatchScreen::_on_leave_room_pressed);
    connect(ui, &panel::GameUI::capacity_changed, controller,
            &match::MatchController::on_capacity_changed);
    connect(ui, &panel::GameUI::bot_count_changed, controller,
            &match::MatchController::on_bot_count_changed);
    // The ready button the player presses lives on the map's ready overlay.
    connect(_map, &map::GameMap::ready_pressed, controller,
            &match::MatchController::on_ready_pressed);
    connect(_map, &map::GameMap::game_over_leave_pressed, controller,
            &match::MatchController::on_game_over_leave_pressed);
    connect(_map, &map::GameMap::game_over_rematch_pressed, controller,
            &match::MatchController::on_game_over_rematch_pressed);
    connect(controller, &match::MatchController::exit_to_room_browser_requested, this,
            &MatchScreen::exit_to_room_browser_requested);
    connect(controller, &match::MatchController::membership_lost, this,
            &MatchScreen::membership_lost);
    connect(controller, &match::MatchController::exit_to_title_requested, this,
            &MatchScreen::exit_to_title_requested);
    _leave_confirmation = new LeaveConfirmation(this);
    // The cancelled signal needs no connection here: the cover has already hidden itself, and the
    // next question overwrites _leave_way.
    connect(_leave_confirmation, &LeaveConfirmation::leave_confirmed, this,
            &MatchScreen::_on_leave_confirmed);
    // Once leaving costs nothing any more (the match ended, the player is
    // out), the question no longer applies; asked again, leaving is at once.
    connect(&frame_loop, &platform::FrameLoop::frame, this, [this] {
        if (_leave_confirmation->is_asking() && !_controller->leaving_forfeits()) {
            _leave_confirmation->withdraw();
        }
    });
    // Without sound effects the cues stay unconnected. The lambda copies the pointer, so the
    // SoundEffects object must outlive the connection, but the services struct need not.
    if (sound::SoundEffects* sound = services.sound) {
        connect(controller, &match::MatchController::cue_raised, this,
                [sound](const QString& category) { sound->play_random_from_dir(category); });
    }
}

// Defined here because the unique_ptr members need the complete Ui::Main and MatchController to
// destroy them, and the header only forward-declares both.
MatchScreen::~MatchScreen() = default;

panel::GameUI& MatchScreen::game_ui() {
    return *_ui->GameUI;
}

void MatchScreen::enter() {
    // Kept out of the constructor: the window connects the exit signals after construction, so a
    // way out raised during this start would otherwise reach nobody.
    _controller->start();
}

void MatchScreen::_on_leave_room_pressed() {
    if (!_controller->leaving_forfeits()) {
        _controller->on_leave_room_pressed();
        return;
    }
    _leave_way = LeaveWay::room;
    _leave_confirmation->ask();
}

bool MatchScreen::ask_before_closing() {
    if (!_controller->leaving_forfeits()) {
        return false;
    }
    // One question: closing while it shows makes closing what it asks about.
    _leave_way = LeaveWay::window;
    _leave_confirmation->ask();
    return true;
}

void MatchScreen::_on_leave_confirmed() {
    if (_leave_way == LeaveWay::window) {
        emit close_confirmed();
    } else {
        _controller->on_leave_room_pressed();
    }
}

void MatchScreen::resizeEvent(QResizeEvent* event) {
    // The side panel narrows first on a small window, so the map keeps most
    // of the width.
    _ui->GameUI->setFixedWidth(panel::GameUI::width_beside_map(width()));
    Screen::resizeEvent(event);
    _place_controls();
}

void MatchScreen::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // Layouts are activated when a widget is shown, so the slot may have its real size only now.
    _place_controls();
}

void MatchScreen::_place_controls() {
    const QRect area = _ui->MapSlot->rect();
    // The cast drops the fraction: a slot 501 pixels high gives 225.45, so the controls get 225.
    const int height = static_cast<int>(area.height() * CONTROLS_HEIGHT_SHARE);
    _controls->setGeometry(area.left(), area.bottom() - height, area.width(), height);
    // The map shares this parent and would hide the controls if it were stacked above them.
    _controls->raise();
}

} // namespace app

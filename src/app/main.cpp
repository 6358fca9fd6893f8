#include "app/asset_root.h"
#include "app/build_version.h"
#include "app/colyseus_client_factory.h"
#include "app/command_line.h"
#include "app/frame_meter.h"
#include "app/interface_scale.h"
#include "app/look.h"
#include "app/main_window.h"
#include "app/pad_controls.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/log_line.h"
#include "platform/os_info.h"
#include "platform/random_source.h"
#include "platform/stdout_log.h"
#include "room/build_server_url.h"
#include "room/room_holder.h"
#include "room/schemas/game_schemas.h"
#include "screens/screen_manager.h"
#include "settings/client_beside_owner.h"
#include "settings/instance_slot.h"
#include "settings/key_bind_manager.h"
#include "settings/rejoin_ticket.h"
#include "settings/settings_manager.h"
#include "sound/audio_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

int answer(const app::CommandLine& command_line) {
    const QByteArray text = command_line.text.toUtf8();
    std::fputs(text.constData(), command_line.exit_code() == 0 ? stdout : stderr);
    return command_line.exit_code();
}

} // namespace

int main(int argc, char** argv) {
    // Every log line of the process goes to standard output, from the first
    // one on (reading the interface scale below may already write one).
    platform::StdoutLog stdout_log;
    const platform::Log::Installation log_installation(stdout_log);
    // How long the start takes, told once the window is up.
    QElapsedTimer since_start;
    since_start.start();
    // Help and the version are answered before anything needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const QString version = QStringLiteral(CLIENT_VERSION);
    if (const auto early = app::CommandLine::read(arguments, version);
        early.request == app::CommandLine::Request::show_help ||
        early.request == app::CommandLine::Request::show_version) {
        return answer(early);
    }
    // They name the user's data folder, where settings.cfg and keybinds.cfg
    // live; set before the application exists, so the folder can be read
    // for the interface scale, which the window system takes at its start.
    QCoreApplication::setOrganizationName(QStringLiteral("HiddenFigures"));
    QCoreApplication::setApplicationName(QStringLiteral("client"));
    app::apply_interface_scale(settings::SettingsManager::read_interface_scale(
        settings::SettingsManager::default_data_dir()));
    QApplication application(argc, argv);
    // Qt has now taken its own options (-platform, -style and the like) out
    // of the arguments; whatever is left is refused.
    if (const auto late = app::CommandLine::read(QCoreApplication::arguments(), version);
        late.request != app::CommandLine::Request::start) {
        return answer(late);
    }
    QCoreApplication::setApplicationVersion(version);
    app::FrameMeter::install_if_asked(application);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("谁是真人"));
    QGuiApplication::setDesktopFileName(QStringLiteral("hidden-figures"));
    app::apply_look(application);

    // The process-wide objects, made before the first screen and alive until
    // the process ends.
    platform::RandomSource random;
    platform::SystemClock clock;
    platform::FrameLoop frame_loop;
    room::RoomHolder holder;
    // Each running client of the user is a player of its own: the first one
    // owns the settings, the others read them and keep their own player id
    // and rejoin ticket (see InstanceSlot). The slot is held until exit.
    const QString data_dir = settings::SettingsManager::default_data_dir();
    const settings::InstanceSlot slot = settings::InstanceSlot::claim(data_dir);
    settings::SettingsManager settings(data_dir);
    input::InputActionMap action_map;
    input::add_default_actions(action_map);
    action_map.install_application_filter();
    // Applies the saved bindings now, so every key name shown reflects them.
    settings::KeyBindManager key_binds(action_map, data_dir);
    settings::set_up_client_beside_owner(slot, settings, key_binds, random);
    // The room to go back into after a stop unasked, in this client's own
    // folder; a client without a slot keeps none.
    std::optional<settings::RejoinTicket> rejoin_ticket;
    if (slot.claimed()) {
        rejoin_ticket.emplace(slot.folder());
    }
    sound::AudioSystem audio(app::AssetRoot::find(QCoreApplication::applicationDirPath()), random);
    audio.mix().apply(
        {settings.get_effects_volume(), settings.get_music_volume(), settings.get_sound_muted()});

    const platform::OsInfo os = platform::OsInfo::current();
    screens::ScreenServices services{holder, frame_loop};
    services.settings = &settings;
    services.action_map = &action_map;
    services.key_binds = &key_binds;
    services.mix = &audio.mix();
    // The game controller, read from the first frame on.
    app::PadControls pad(frame_loop, action_map, key_binds);
    services.pad = &pad.source();
    services.rejoin_ticket = rejoin_ticket ? &*rejoin_ticket : nullptr;
    services.server_url = room::build_server_url();
    services.make_client = app::colyseus_client_factory();
    services.root_type = &room::schemas::game_state_type();
    services.debug_build = os.debug_build;

    app::MainWindow window(services, app::MatchServices{clock, &audio.sound_effects(),
                                                        &audio.match_music(), &action_map, os});
    // Its buttons drive the menus except while a match is played.
    pad.set_in_play([&window] { return window.is_match_in_play(); });
    window.restore_from(settings);
    window.show();
    // Runs once the event loop has shown the window.
    QTimer::singleShot(0, &window, [&since_start] {
        platform::log_line(
            QStringLiteral("[Client] 窗口已打开（启动用时 %1 秒）")
                .arg(static_cast<double>(since_start.elapsed()) / 1000.0, 0, 'f', 2));
    });
    frame_loop.start();
    const int exit_code = QApplication::exec();
    // The window opens as it was left. Not a choice the player made, so a
    // save that fails (a client beside the settings' owner, a full disk)
    // only leaves the old place.
    window.remember_in(settings);
    static_cast<void>(settings.save());
    return exit_code;
}

#pragma once

#include "screens/room_client_factory.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class FrameLoop;
class RandomSource;
} // namespace platform

namespace room {
class RecordType;
class RoomHolder;
} // namespace room

namespace input {
class InputActionMap;
class PadButtonSource;
} // namespace input

namespace settings {
class KeyBindManager;
class RejoinTicket;
class SettingsManager;
} // namespace settings

namespace sound {
class MixControl;
}

namespace screens {

class DisplayControl;

// The process-wide objects and build facts the screens use, made in main()
// before the first screen and alive until the process ends. A null pointer
// stands for an object the build lacks; the screens then do without it.
struct ScreenServices {
    room::RoomHolder& holder;
    platform::FrameLoop& frame_loop;
    settings::SettingsManager* settings = nullptr;
    // The actions and their keys, for key names.
    const input::InputActionMap* action_map = nullptr;
    // Rebinds and saves keys.
    settings::KeyBindManager* key_binds = nullptr;
    // Where the sound levels chosen in the settings are heard.
    sound::MixControl* mix = nullptr;
    // The game controller in use, for the settings and the guide; null
    // without controller support.
    input::PadButtonSource* pad = nullptr;
    // The window, for the full-screen switch; the main window fills it in.
    DisplayControl* display = nullptr;
    // The room the program was in when it last stopped unasked, for the room
    // browser's offer to go back in; the match screen keeps it current.
    const settings::RejoinTicket* rejoin_ticket = nullptr;
    // The game server endpoint compiled into the build.
    QString server_url;
    // Empty when the build has no room client.
    RoomClientFactory make_client;
    // The root record type of a joined room's state; rooms are neither
    // created nor joined without it.
    const room::RecordType* root_type = nullptr;
    // Debug builds offer the quick match.
    bool debug_build = false;
    // A freshly seeded generator for each use; empty means seeded from the
    // system's entropy.
    std::function<std::unique_ptr<platform::RandomSource>()> make_random;
};

} // namespace screens

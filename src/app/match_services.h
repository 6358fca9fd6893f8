#pragma once

#include "platform/os_info.h"

namespace input {
class InputActionMap;
}

namespace platform {
class Clock;
}

namespace sound {
class MusicPlayer;
class SoundEffects;
} // namespace sound

namespace app {

// What the match screen needs beyond the screens' services. Pointers may be
// null: no sound, no music, no keys.
struct MatchServices {
    platform::Clock& clock;
    sound::SoundEffects* sound = nullptr;
    sound::MusicPlayer* music = nullptr;
    // The touch buttons press actions in it.
    input::InputActionMap* action_map = nullptr;
    platform::OsInfo os;
};

} // namespace app

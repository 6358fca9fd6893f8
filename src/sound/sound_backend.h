#pragma once

#include "sound/sound_player.h"

#include <QStringList>

#include <memory>

namespace sound {

// Where the effects pool gets its sounds and players: SDL2_mixer in the
// program, a recording fake in tests.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Loads every listed sound now, so that no file is read when a cue plays.
    // A sound that cannot be loaded is logged and later plays as silence.
    virtual void load_sounds(const QStringList& sound_paths) = 0;
    // Creates the player with the given place (0-based) in the pool.
    [[nodiscard]] virtual std::unique_ptr<SoundPlayer> create_player(int index) = 0;
};

} // namespace sound

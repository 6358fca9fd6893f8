#pragma once

#include <QString>

namespace sound {

// One voice of the effects pool: plays one sound at a time from its start and
// tells whether it is playing. Playing while busy cuts the current sound off.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the sound named by its project path (e.g.
    // "assets/audio/oath/oath-1.mp3"), which the backend loaded at start.
    virtual void play(const QString& sound_path) = 0;
    // True from the moment play is called until the sound ends.
    [[nodiscard]] virtual bool is_playing() const = 0;
};

} // namespace sound

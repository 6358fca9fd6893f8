#pragma once

#include <functional>

namespace sound {

// The background music of a match: one piece, played from its start, stopped
// on request, with an event when playback reaches its end (not after stop),
// which the match screen uses to loop it.
class MusicPlayer {
public:
    using FinishedHandler = std::function<void()>;

    virtual ~MusicPlayer() = default;

    // False when no music could be loaded; play then does nothing.
    [[nodiscard]] virtual bool has_music() const = 0;
    // Starts the music from its beginning, also when it is playing.
    virtual void play() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool is_playing() const = 0;
    // Called on the main thread each time playback reaches the end; replaces
    // the previous handler. Empty to disconnect.
    virtual void set_finished_handler(FinishedHandler handler) = 0;
};

} // namespace sound

#pragma once

namespace sound {

// How loud the player wants the game: the effects and the music each from 0
// to 100 percent of their full level, and a switch that silences both while
// keeping the two levels for when it is turned off again.
struct MixLevels {
    static constexpr int MIN_PERCENT = 0;
    static constexpr int MAX_PERCENT = 100;

    int effects_percent = MAX_PERCENT;
    int music_percent = MAX_PERCENT;
    bool muted = false;

    friend bool operator==(const MixLevels&, const MixLevels&) = default;
};

// Where the chosen levels take effect: the SDL2_mixer output in the program,
// a recording fake in tests. Screens hold it by this interface, so they need
// no audio library.
class MixControl {
public:
    virtual ~MixControl() = default;

    // Applies the levels to every sound now playing and every later one.
    virtual void apply(const MixLevels& levels) = 0;
    // The levels last applied (the defaults before the first apply).
    [[nodiscard]] virtual MixLevels levels() const = 0;
    // Plays one short effect at the current effects level, so that the
    // player hears what a new level sounds like.
    virtual void play_sample_cue() = 0;
};

} // namespace sound

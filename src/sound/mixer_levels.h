#pragma once

#include "sound/mix_levels.h"

namespace sound {

class MixerAudio;
class SoundEffects;

// The player's levels on the SDL2_mixer output. Every effect and the music
// were made to peak near full scale, so at 100 percent each is still played
// below its own level: one effect over the music then stays far from
// clipping, and even two effects landing on each other's loudest sample
// over the music's loudest barely reach it.
class MixerLevels final : public MixControl {
public:
    // Gains at 100 percent, as fractions of each sound's own level.
    static constexpr double EFFECTS_FULL_GAIN = 0.40;
    static constexpr double MUSIC_FULL_GAIN = 0.28;
    // The category played by play_sample_cue: short and clearly audible.
    static constexpr const char* SAMPLE_CUE_CATEGORY = "set-bomb";

    // Both must outlive this object; the defaults are applied at once.
    MixerLevels(MixerAudio& audio, SoundEffects& effects);

    void apply(const MixLevels& levels) override;
    [[nodiscard]] MixLevels levels() const override { return _levels; }
    void play_sample_cue() override;

    // SDL2_mixer's volume (0 to its maximum) for a level in percent at the
    // given full gain; out-of-range percents are clamped.
    [[nodiscard]] static int mixer_volume(int percent, double full_gain);

private:
    MixerAudio& _audio;
    SoundEffects& _effects;
    MixLevels _levels;
};

} // namespace sound

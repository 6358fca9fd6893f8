/*
 * Turns percent levels into SDL2_mixer volumes for the effect channels and the music. The last
 * levels are kept here, and the sample cue consults them before it plays through the effects pool.
 */
#include "sound/mixer_levels.h"

#include "sound/mixer_audio.h"
#include "sound/sound_effects.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace sound {

MixerLevels::MixerLevels(MixerAudio& audio, SoundEffects& effects)
    : _audio(audio), _effects(effects) {
    apply(_levels);
}

int MixerLevels::mixer_volume(int percent, double full_gain) {
    const int clamped = std::clamp(percent, MixLevels::MIN_PERCENT, MixLevels::MAX_PERCENT);
    // With a maximum of 128, 50 percent at gain 0.40 is 25.6, which rounds to 26.
    const double volume = MIX_MAX_VOLUME * full_gain * clamped / MixLevels::MAX_PERCENT;
    return std::clamp(static_cast<int>(std::lround(volume)), 0, MIX_MAX_VOLUME);
}

void MixerLevels::apply(const MixLevels& levels) {
    // Stored before the output is checked, so levels() reports the choice even without a device.
    _levels = levels;
    if (!_audio.is_open()) {
        return;
    }
    const int effects = levels.muted ? 0 : mixer_volume(levels.effects_percent, EFFECTS_FULL_GAIN);
    const int music = levels.muted ? 0 : mixer_volume(levels.music_percent, MUSIC_FULL_GAIN);
    // -1 sets every allocated channel, which are all the effects pool's.
    Mix_Volume(-1, effects);
    Mix_VolumeMusic(music);
}

void MixerLevels::play_sample_cue() {
    if (_levels.muted || _levels.effects_percent <= 0) {
        return;
    }
    _effects.play_random_from_dir(QString::fromLatin1(SAMPLE_CUE_CATEGORY));
}

} // namespace sound

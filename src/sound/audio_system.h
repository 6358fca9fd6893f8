#pragma once

#include "sound/mixer_audio.h"
#include "sound/mixer_levels.h"
#include "sound/mixer_music_player.h"
#include "sound/mixer_sound_backend.h"
#include "sound/sound_effects.h"

#include <QString>

namespace platform {
class RandomSource;
}

namespace sound {

// The program's sound, built once at start in main(): the SDL2_mixer output,
// the effects pool with every sound of the table loaded, and the match music.
// Without a usable audio device everything still exists and stays silent.
class AudioSystem {
public:
    // The match music, looped by the match screen; kept apart from the
    // effect categories under assets/audio/.
    static constexpr const char* MATCH_MUSIC_PATH = "assets/music/match-loop.mp3";

    // assets_root is the folder that holds "assets/"; random is the
    // process's generator and must outlive this object.
    AudioSystem(const QString& assets_root, platform::RandomSource& random);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    [[nodiscard]] SoundEffects& sound_effects() { return _effects; }
    [[nodiscard]] MusicPlayer& match_music() { return _music; }
    [[nodiscard]] MixControl& mix() { return _levels; }
    [[nodiscard]] bool has_audio_output() const { return _audio.is_open(); }

private:
    // Declaration order is destruction order in reverse: players and sounds
    // go before the output closes.
    MixerAudio _audio;
    MixerSoundBackend _backend;
    SoundEffects _effects;
    MixerMusicPlayer _music;
    MixerLevels _levels;
};

} // namespace sound

#include "sound/mixer_audio.h"

#include "platform/log_line.h"

#include <QString>

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

namespace sound {

namespace {

constexpr int OUTPUT_FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int CHUNK_SIZE = 2048;

void log_line(const char* what, const char* detail) {
    platform::log_line(
        QStringLiteral("[Sound] %1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(detail)));
}

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every step of a failed device search to standard error (eight
// lines when a machine has no sound card), and SDL reports the failure once
// more through its own error text, which this program logs. When SDL has
// loaded ALSA, its diagnostics are silenced so that one line says it all.
void silence_alsa_diagnostics() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) {
        return;
    }
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto* set_handler =
            reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set_handler(&say_nothing);
    }
    dlclose(alsa);
}

} // namespace

MixerAudio::MixerAudio(int channel_count) {
    // Starting audio starts SDL's event system, which otherwise takes SIGINT
    // and SIGTERM for an SDL quit event that this program never reads: the
    // client could then be stopped neither by Ctrl+C nor by a plain kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_line(NO_DEVICE_LINE, SDL_GetError());
        return;
    }
    _sdl_audio_started = true;
    silence_alsa_diagnostics();
    // Decoders for the formats the assets use; mp3 and ogg load on demand
    // anyway, so a missing one only shows when a file of that kind is loaded.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(OUTPUT_FREQUENCY, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, CHUNK_SIZE) != 0) {
        log_line(NO_DEVICE_LINE, Mix_GetError());
        return;
    }
    _open = true;
    _channel_count = Mix_AllocateChannels(channel_count);
}

MixerAudio::~MixerAudio() {
    if (_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
    }
    if (_sdl_audio_started) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

} // namespace sound

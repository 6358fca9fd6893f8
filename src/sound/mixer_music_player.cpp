#include "sound/mixer_music_player.h"

#include "platform/log_line.h"
#include "sound/mixer_audio.h"

#include <QDir>

#include <SDL_mixer.h>

#include <atomic>
#include <utility>

namespace sound {

namespace {

// Set by SDL2_mixer's music hook, which runs on the audio thread (or inside
// Mix_HaltMusic); only the main thread reads and clears it.
std::atomic<bool> music_ended{false};

void on_music_finished() {
    music_ended.store(true);
}

} // namespace

struct MixerMusicPlayer::LoadedMusic {
    Mix_Music* music = nullptr;
};

MixerMusicPlayer::MixerMusicPlayer(MixerAudio& audio, const QString& music_path, QObject* parent)
    : QObject(parent), _audio(audio), _music(std::make_unique<LoadedMusic>()) {
    _poll_timer.setInterval(POLL_INTERVAL_MS);
    connect(&_poll_timer, &QTimer::timeout, this, &MixerMusicPlayer::poll_finished);
    if (!_audio.is_open()) {
        return;
    }
    const QString file = QDir::toNativeSeparators(music_path);
    _music->music = Mix_LoadMUS(file.toLocal8Bit().constData());
    if (_music->music == nullptr) {
        platform::log_line(QStringLiteral("[Sound] 无法加载音乐: %1: %2")
                               .arg(file, QString::fromUtf8(Mix_GetError())));
        return;
    }
    Mix_HookMusicFinished(&on_music_finished);
}

MixerMusicPlayer::~MixerMusicPlayer() {
    if (_music->music != nullptr) {
        Mix_HookMusicFinished(nullptr);
        Mix_HaltMusic();
        Mix_FreeMusic(_music->music);
    }
    music_ended.store(false);
}

bool MixerMusicPlayer::has_music() const {
    return _music->music != nullptr;
}

void MixerMusicPlayer::play() {
    if (_music->music == nullptr) {
        return;
    }
    if (Mix_PlayMusic(_music->music, 0) != 0) {
        platform::log_line(
            QStringLiteral("[Sound] 播放音乐失败: %1").arg(QString::fromUtf8(Mix_GetError())));
        return;
    }
    // A restart is not an end of playback, whatever the hook said meanwhile.
    music_ended.store(false);
    _poll_timer.start();
}

void MixerMusicPlayer::stop() {
    _poll_timer.stop();
    if (_music->music != nullptr) {
        // Mix_HaltMusic runs the hook too; a stop is not an end of playback.
        Mix_HaltMusic();
    }
    music_ended.store(false);
}

bool MixerMusicPlayer::is_playing() const {
    return _music->music != nullptr && Mix_PlayingMusic() != 0;
}

void MixerMusicPlayer::set_finished_handler(FinishedHandler handler) {
    _finished_handler = std::move(handler);
}

void MixerMusicPlayer::poll_finished() {
    if (!music_ended.exchange(false)) {
        return;
    }
    _poll_timer.stop();
    if (_finished_handler) {
        // The handler may call play() again, which restarts the timer.
        _finished_handler();
    }
}

} // namespace sound

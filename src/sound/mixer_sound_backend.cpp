/*
 * Keeps decoded sounds in a table keyed by their relative path and plays them on mixer channels.
 * Loading fills the table; players hold a reference to the backend and look the path up at each
 * play, so the backend must outlive them. A path missing from the table plays as silence.
 */
#include "sound/mixer_sound_backend.h"

#include "platform/log_line.h"
#include "sound/mixer_audio.h"

#include <QDir>

#include <SDL_mixer.h>

#include <utility>

namespace sound {

namespace {

// One pool player on its own mixer channel. Playing on a busy channel halts
// its sound and starts the new one, which is what the pool expects.
class MixerSoundPlayer : public SoundPlayer {
public:
    MixerSoundPlayer(const MixerSoundBackend& backend, int channel)
        : _backend(backend), _channel(channel) {}

    void play(const QString& sound_path) override {
        Mix_Chunk* chunk = _backend.chunk(sound_path);
        if (chunk == nullptr || _channel < 0) {
            return;
        }
        if (Mix_PlayChannel(_channel, chunk, 0) < 0) {
            platform::log_line(QStringLiteral("[Sound] 播放失败: %1: %2")
                                   .arg(sound_path, QString::fromUtf8(Mix_GetError())));
        }
    }

    [[nodiscard]] bool is_playing() const override {
        // A player without a channel always counts as idle.
        return _channel >= 0 && Mix_Playing(_channel) != 0;
    }

private:
    const MixerSoundBackend& _backend;
    int _channel;
};

} // namespace

MixerSoundBackend::MixerSoundBackend(MixerAudio& audio, QString assets_root)
    : _audio(audio), _assets_root(std::move(assets_root)) {}

MixerSoundBackend::~MixerSoundBackend() {
    if (_audio.is_open()) {
        // Channels are halted first, as a chunk must not be freed while it is still being played.
        Mix_HaltChannel(-1);
    }
    for (Mix_Chunk* chunk : std::as_const(_chunks)) {
        Mix_FreeChunk(chunk);
    }
}

void MixerSoundBackend::load_sounds(const QStringList& sound_paths) {
    if (!_audio.is_open()) {
        return;
    }
    const QDir root(_assets_root);
    for (const QString& path : sound_paths) {
        // A path listed twice is decoded once; a second insert would replace the first pointer and
        // leak its chunk.
        if (_chunks.contains(path)) {
            continue;
        }
        const QString file = QDir::toNativeSeparators(root.filePath(path));
        Mix_Chunk* chunk = Mix_LoadWAV(file.toLocal8Bit().constData());
        if (chunk == nullptr) {
            platform::log_line(QStringLiteral("[Sound] 无法加载音效: %1: %2")
                                   .arg(file, QString::fromUtf8(Mix_GetError())));
            continue;
        }
        _chunks.insert(path, chunk);
    }
}

std::unique_ptr<SoundPlayer> MixerSoundBackend::create_player(int index) {
    // Players beyond the allocated channels get -1 and stay silent. Without a device the channel
    // count is 0, so that is every player.
    const int channel = index < _audio.channel_count() ? index : -1;
    return std::make_unique<MixerSoundPlayer>(*this, channel);
}

Mix_Chunk* MixerSoundBackend::chunk(const QString& sound_path) const {
    return _chunks.value(sound_path, nullptr);
}

} // namespace sound

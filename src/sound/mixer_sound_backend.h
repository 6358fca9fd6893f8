#pragma once

#include "sound/sound_backend.h"

#include <QHash>
#include <QString>

struct Mix_Chunk;

namespace sound {

class MixerAudio;

// Sound effects over SDL2_mixer: every sound is decoded in full when loaded
// (Mix_LoadWAV), and each player of the pool owns one mixer channel.
class MixerSoundBackend : public SoundBackend {
public:
    // Sound paths are resolved against assets_root, the folder that holds
    // "assets/". The audio output must outlive this backend.
    MixerSoundBackend(MixerAudio& audio, QString assets_root);
    ~MixerSoundBackend() override;

    void load_sounds(const QStringList& sound_paths) override;
    [[nodiscard]] std::unique_ptr<SoundPlayer> create_player(int index) override;

    // The decoded sound, or null when it was not loaded.
    [[nodiscard]] Mix_Chunk* chunk(const QString& sound_path) const;
    [[nodiscard]] int loaded_count() const { return static_cast<int>(_chunks.size()); }

private:
    MixerAudio& _audio;
    QString _assets_root;
    QHash<QString, Mix_Chunk*> _chunks;
};

} // namespace sound

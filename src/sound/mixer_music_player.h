#pragma once

#include "sound/music_player.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace sound {

class MixerAudio;

// The match music over SDL2_mixer's music player. SDL2_mixer reports the end
// of playback on its audio thread; the hook there only sets a flag, which a
// timer on the main thread polls to raise the finished event.
class MixerMusicPlayer : public QObject, public MusicPlayer {
    Q_OBJECT
public:
    static constexpr int POLL_INTERVAL_MS = 20;

    // Loads the music file (mp3, ogg or wav); failures are logged and leave
    // the player without music. Only one MixerMusicPlayer may exist at once,
    // as SDL2_mixer has a single music hook.
    MixerMusicPlayer(MixerAudio& audio, const QString& music_path, QObject* parent = nullptr);
    ~MixerMusicPlayer() override;

    [[nodiscard]] bool has_music() const override;
    void play() override;
    void stop() override;
    [[nodiscard]] bool is_playing() const override;
    void set_finished_handler(FinishedHandler handler) override;

    // Raises the finished event when playback ended since the last call; the
    // timer calls it, and so may a frame loop.
    void poll_finished();

private:
    MixerAudio& _audio;
    struct LoadedMusic;
    std::unique_ptr<LoadedMusic> _music;
    FinishedHandler _finished_handler;
    QTimer _poll_timer;
};

} // namespace sound

#pragma once

#include "sound/music_player.h"

#include <QStringList>

namespace sound_testing {

// A music player that plays nothing: it records "play" and "stop" calls in
// order and lets the test end the playback (finish_playback), which raises
// the finished event exactly as the real player does on reaching the end.
class RecordingMusicPlayer : public sound::MusicPlayer {
public:
    explicit RecordingMusicPlayer(bool has_music = true) : _has_music(has_music) {}

    [[nodiscard]] bool has_music() const override { return _has_music; }
    void play() override;
    void stop() override;
    [[nodiscard]] bool is_playing() const override { return _playing; }
    void set_finished_handler(FinishedHandler handler) override;

    // Plays out to the end: not playing any more, then the finished event.
    void finish_playback();

    // "play" and "stop", one per call, in order (calls without music too).
    [[nodiscard]] const QStringList& calls() const { return _calls; }
    [[nodiscard]] int play_count() const { return static_cast<int>(_calls.count("play")); }
    [[nodiscard]] int stop_count() const { return static_cast<int>(_calls.count("stop")); }
    [[nodiscard]] int handler_set_count() const { return _handler_set_count; }
    [[nodiscard]] bool has_finished_handler() const { return static_cast<bool>(_handler); }
    void clear_calls() { _calls.clear(); }

private:
    bool _has_music;
    bool _playing = false;
    int _handler_set_count = 0;
    FinishedHandler _handler;
    QStringList _calls;
};

} // namespace sound_testing

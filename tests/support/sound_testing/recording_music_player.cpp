/*
 * Keeps a playing flag and a call list in place of real music, so a test decides when playback
 * ends.
 */
#include "sound_testing/recording_music_player.h"

#include <utility>

namespace sound_testing {

void RecordingMusicPlayer::play() {
    _calls << QStringLiteral("play");
    _playing = _has_music;
}

void RecordingMusicPlayer::stop() {
    _calls << QStringLiteral("stop");
    _playing = false;
}

void RecordingMusicPlayer::set_finished_handler(FinishedHandler handler) {
    ++_handler_set_count;
    _handler = std::move(handler);
}

void RecordingMusicPlayer::finish_playback() {
    if (!_playing) {
        return;
    }
    // Cleared before the handler runs, so a play() from inside it stays in effect.
    _playing = false;
    if (_handler) {
        _handler();
    }
}

} // namespace sound_testing

#include "match/match_music.h"

#include "sound/music_player.h"

namespace match {

MatchMusic::~MatchMusic() {
    // The music belongs to the match screen and ends with it.
    if (_restart_connected && _player != nullptr) {
        _player->set_finished_handler({});
        _player->stop();
    }
}

void MatchMusic::on_playing(double countdown_remaining_sec) {
    if (countdown_remaining_sec <= 0.0 && !_started_for_game) {
        _started_for_game = true;
        _start();
    }
}

void MatchMusic::on_finished() {
    if (_player != nullptr) {
        _player->stop();
    }
}

void MatchMusic::_start() {
    if (_player == nullptr || !_player->has_music()) {
        return;
    }
    if (!_restart_connected) {
        _restart_connected = true;
        // Played again from the start, so the music loops.
        _player->set_finished_handler([this] { _player->play(); });
    }
    _player->play();
}

} // namespace match

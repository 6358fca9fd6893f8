#pragma once

namespace sound {
class MusicPlayer;
}

namespace match {

// The background music of a match: it starts once per match when the start
// countdown is over, loops by playing again from its start each time it
// ends, stops when the match is finished, and ends with the match screen. A
// rematch straight into play does not start it again; the lobby re-arms it.
class MatchMusic {
public:
    // Without a player (or one without music) nothing plays.
    explicit MatchMusic(sound::MusicPlayer* player) : _player(player) {}
    // The player outlives the match screen, its finished handler points here.
    ~MatchMusic();
    MatchMusic(const MatchMusic&) = delete;
    MatchMusic& operator=(const MatchMusic&) = delete;

    // A refresh in play: starts the music once the countdown is over, once
    // per match.
    void on_playing(double countdown_remaining_sec);
    // A refresh of the finished match.
    void on_finished();
    // A refresh of the lobby: the next match starts the music again.
    void on_lobby() { _started_for_game = false; }

    // Whether this match has started its music (also when none could play).
    [[nodiscard]] bool started_for_game() const { return _started_for_game; }

private:
    void _start();

    sound::MusicPlayer* _player;
    bool _started_for_game = false;
    bool _restart_connected = false;
};

} // namespace match

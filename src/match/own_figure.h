#pragma once

#include <QString>

namespace match {

// The player's own figure: the entity id the server assigned (after a
// restart, the one the rejoin ticket kept) while it is in play, and the one
// it had when it was put out, which still stands for the player in the
// result table until the lobby.
class OwnFigure {
public:
    // Empty while the player has no figure in play.
    [[nodiscard]] const QString& id() const { return _id; }
    // Empty unless the player's figure was put out in this match.
    [[nodiscard]] const QString& eliminated_id() const { return _eliminated_id; }
    // The figure that stands for the player at the end of the match.
    [[nodiscard]] const QString& shown_id() const { return _id.isEmpty() ? _eliminated_id : _id; }
    [[nodiscard]] bool is_out() const { return !_eliminated_id.isEmpty(); }
    // Whether the match's winner is the player's figure, in play or out.
    [[nodiscard]] bool is_winner(const QString& winner_id) const {
        return !winner_id.isEmpty() && (winner_id == _id || winner_id == _eliminated_id);
    }

    // A figure of the server's (or of the ticket's) for the player.
    void assign(QString id) {
        _id = std::move(id);
        _eliminated_id.clear();
    }
    // The player's figure was put out.
    void eliminate() {
        _eliminated_id = _id;
        _id.clear();
    }
    // The lobby: no figure of the last match stands for the player.
    void forget_elimination() { _eliminated_id.clear(); }

private:
    QString _id;
    QString _eliminated_id;
};

} // namespace match

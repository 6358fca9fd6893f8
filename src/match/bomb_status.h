#pragma once

#include "match/match_timing.h"
#include "match/view_records.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace room {
class StateRecord;
}

namespace match {

// The bombs of one match as the player sees them: the bombs on the player
// (counted for the defuse press, and the exposed one shown with the defuse
// prompt and overlay), the player's own bombs (the countdown on the figure
// that carries the first of them, a cue and a feed line for each new one,
// and the number of the last target for the kill confirmation). It holds no
// view: the defuse step returns what the prompt and the overlay show.
class BombStatus {
public:
    using CuePlayer = std::function<void(const QString& category)>;
    using FeedAppender = std::function<void(const QString& line)>;

    // What the bomb pass found out about the player's own bombs.
    struct OwnBombs {
        bool has_own_bomb = false;
        // The target of the last of the player's bombs in list order.
        QString own_bomb_target;
    };

    // The defuse prompt of the side panel and the defuse overlay of the map.
    struct View {
        bool defuse_prompt = false;
        DefuseOverlayView defuse_overlay;
    };

    BombStatus(const MatchTiming& timing, CuePlayer play_cue, FeedAppender append_feed);

    // The bomb pass of a refresh with figures: counts the bombs on the
    // player, puts "bombRemainingMs" on the carrier of the player's first
    // bomb, announces the player's new bomb targets and remembers the last
    // target's number. Without `bombs` only the count is reset.
    OwnBombs track_bombs(const room::StateRecord& state, const QString& own_entity_id,
                         FigureRecords& figures);

    // Exposure of a bomb on the player: the "bomb-found" cue when one
    // becomes exposed, the defuse prompt and the defuse overlay.
    [[nodiscard]] View update_defuse_status(const room::StateRecord& state,
                                            const QString& own_entity_id);

    // No bomb on the player is exposed any more (lobby, a refresh without
    // figures).
    void forget_exposure() { _was_bomb_exposed_on_me = false; }

    [[nodiscard]] int bombs_on_me_count() const { return _bombs_on_me_count; }
    // Of those, the bombs the server lets the player defuse: only exposed
    // bombs are defused, so only they count as defused by a press.
    [[nodiscard]] int exposed_bombs_on_me_count() const { return _exposed_bombs_on_me_count; }
    [[nodiscard]] bool was_bomb_exposed_on_me() const { return _was_bomb_exposed_on_me; }
    [[nodiscard]] const QStringList& reported_place_bomb_targets() const {
        return _reported_place_bomb_targets;
    }
    // The public number of the figure that carries (or carried) the player's
    // last bomb, which the event feed compares with the victim of a kill. It
    // outlives the bomb only when the carrier went with it (the explosion's
    // line may come later); a bomb that went while its carrier lives killed
    // nobody, so the number is forgotten then.
    [[nodiscard]] const QString& last_my_bomb_target_public_number() const {
        return _last_my_bomb_target_public_number;
    }
    // The kill on that figure was confirmed, or the lobby came: the number
    // is used up.
    void forget_last_target_number() { _last_my_bomb_target_public_number.clear(); }

private:
    const MatchTiming& _timing;
    CuePlayer _play_cue;
    FeedAppender _append_feed;

    int _bombs_on_me_count = 0;
    int _exposed_bombs_on_me_count = 0;
    QStringList _reported_place_bomb_targets;
    bool _was_bomb_exposed_on_me = false;
    QString _last_my_bomb_target_public_number;
    // The figure whose number is kept above.
    QString _last_my_bomb_target_entity_id;
};

} // namespace match

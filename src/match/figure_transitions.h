#pragma once

#include "match/figure_record_cache.h"
#include "match/state_enums.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace match {

// Notices the moments a figure changes between refreshes: the log line when
// a figure has sworn, and the cue when another figure's head text turns to a
// new kind (the player's own head text sounds from the action input).
class FigureTransitions {
public:
    using CuePlayer = std::function<void(const QString& category)>;

    explicit FigureTransitions(CuePlayer play_cue) : _play_cue(std::move(play_cue)) {}

    // The figures of a refresh in play, in the map's order.
    void notice(const std::vector<const FigureRecordCache::Figure*>& figures,
                const QString& own_entity_id);

    // The lobby: every head text of the next match is new.
    void forget_head_texts() { _last_head_kind.clear(); }

    // The cue of a head-text kind; empty for a kind without one.
    [[nodiscard]] static QString head_text_cue(HeadTextKind kind);

private:
    CuePlayer _play_cue;
    QHash<QString, bool> _last_oath_done;
    QHash<QString, HeadTextKind> _last_head_kind;
};

} // namespace match

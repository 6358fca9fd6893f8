#pragma once

#include "match/view_records.h"

#include <QStringList>

namespace room {
class StateRecord;
}

namespace match {

class OwnFigure;

// The result overlay of a finished match: the state's result rows, whether
// the player's figure won, and the figures that went out with the match's end.
[[nodiscard]] GameOverView match_result(const room::StateRecord& state, const OwnFigure& own,
                                        QStringList out_entity_ids);

} // namespace match

/*
 * Builds the finished match's overlay in one pass: the verdict on the player's own figure first,
 * then one display row per readable result row, in the order the state lists them. Nothing is kept
 * between calls.
 */
#include "match/match_result.h"

#include "match/own_figure.h"
#include "room/schemas/game_state.h"
#include "room/schemas/result_row.h"
#include "room/state/state_node.h"
#include "settings/text_utils.h"

namespace match {

namespace {

using GS = room::schemas::GameStateFields;
using RF = room::schemas::ResultRowFields;

// An empty text counts as missing, so a blank nickname gets the fallback just as an absent one
// does.
QString text_or_fallback(const room::StateValue& value, const QString& fallback) {
    QString text = value.to_qstring();
    return text.isEmpty() ? fallback : text;
}

} // namespace

GameOverView match_result(const room::StateRecord& state, const OwnFigure& own,
                          QStringList out_entity_ids) {
    GameOverView game_over{.show = true,
                           .own_entity_id = own.shown_id(),
                           .is_winner = own.is_winner(state.field(GS::winnerEntityId).to_qstring()),
                           .out_entity_ids = std::move(out_entity_ids)};
    const room::StateList* result_rows = state.field(GS::resultRows).list();
    if (result_rows == nullptr) {
        // Without a list of rows the overlay still shows, with the winner flag and the figures
        // that went out.
        return game_over;
    }
    for (const room::StateValue& element : result_rows->items()) {
        const room::StateRecord* row = element.record();
        if (row == nullptr) {
            // An element that is not a record is left out without a gap: three elements with one
            // unreadable give two rows.
            continue;
        }
        // Nicknames come from other players: shown on one line whatever they hold.
        game_over.result_rows.append(ResultRowRecord{
            .publicNumber = text_or_fallback(row->field(RF::publicNumber), QStringLiteral("?")),
            .nickname = settings::one_line_text(
                text_or_fallback(row->field(RF::nickname), QStringLiteral("玩家"))),
            .survivalSec = row->field(RF::survivalSec).to_number(0.0),
            .outcome = row->field(RF::outcome).to_qstring(),
            .entityId = row->field(RF::entityId).to_qstring(),
        });
    }
    return game_over;
}

} // namespace match

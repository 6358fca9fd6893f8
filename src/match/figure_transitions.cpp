/*
 * Compares the figures of a refresh with two memories keyed by entity id, the oath state and the
 * head-text kind, and answers a difference with a log line or a cue. Both memories are rewritten
 * after the comparison, so a state that lasts over many refreshes is reported once, when it
 * begins.
 */
#include "match/figure_transitions.h"

#include "platform/log_line.h"

namespace match {

QString FigureTransitions::head_text_cue(HeadTextKind kind) {
    switch (kind) {
    case HeadTextKind::Oath:
        return QStringLiteral("oath");
    case HeadTextKind::Suspicion:
        return QStringLiteral("suspicion");
    case HeadTextKind::Defuse:
        return QStringLiteral("defused");
    case HeadTextKind::None:
    case HeadTextKind::Other:
        return {};
    }
    return {};
}

void FigureTransitions::notice(const std::vector<const FigureRecordCache::Figure*>& figures,
                               const QString& own_entity_id) {
    for (const FigureRecordCache::Figure* figure : figures) {
        const QString& key = figure->entity_id;
        // A figure not met before starts as false here, so one first seen with its oath done is
        // logged at once.
        bool& last_oath_done = _last_oath_done[key];
        if (figure->oath_done && !last_oath_done) {
            platform::log_line(QStringLiteral("[宣誓] #%1 跟呼").arg(figure->public_number));
        }
        last_oath_done = figure->oath_done;

        const HeadTextKind head_kind = figure->head_text_kind;
        if (key != own_entity_id && head_kind != HeadTextKind::None) {
            const auto last_kind = _last_head_kind.constFind(key);
            if (last_kind == _last_head_kind.cend() || last_kind.value() != head_kind) {
                const QString cue = head_text_cue(head_kind);
                if (!cue.isEmpty()) {
                    _play_cue(cue);
                }
            }
        }
        // Stored for the player's own figure and for None too: Oath, None, Oath on another figure
        // sounds twice.
        _last_head_kind.insert(key, head_kind);
    }
}

} // namespace match

#include "match/bomb_status.h"

#include "room/schemas/bomb.h"
#include "room/schemas/game_state.h"
#include "room/state/state_node.h"

#include <algorithm>
#include <string>

namespace match {

namespace {

using GS = room::schemas::GameStateFields;
using BF = room::schemas::GameStateBombFields;

FigureDisplayRecord* find_record(FigureRecords& figures, const QString& entity_id) {
    for (FigureEntry& entry : figures) {
        if (entry.entity_id == entity_id) {
            return &entry.record;
        }
    }
    return nullptr;
}

// An id field equal to the player's id, compared on the UTF-8 bytes so that
// bombs of other players cost no text conversion. An empty own id (no figure)
// matches no bomb, not even one whose field is absent.
bool names(const room::StateValue& field, const std::string& own_id) {
    return !own_id.empty() && field.is_string() && field.utf8() == own_id;
}

} // namespace

BombStatus::BombStatus(const MatchTiming& timing, CuePlayer play_cue, FeedAppender append_feed)
    : _timing(timing), _play_cue(std::move(play_cue)), _append_feed(std::move(append_feed)) {}

BombStatus::OwnBombs BombStatus::track_bombs(const room::StateRecord& state,
                                             const QString& own_entity_id, FigureRecords& figures) {
    OwnBombs own;
    _bombs_on_me_count = 0;
    _exposed_bombs_on_me_count = 0;
    const room::StateList* bombs = state.field(GS::bombs).list();
    if (bombs == nullptr) {
        return own;
    }
    const std::string own_id = own_entity_id.toStdString();
    const double server_time = state.field(GS::serverTimeMs).to_number(0.0);

    QStringList own_targets;
    const room::StateRecord* first_own_bomb = nullptr;
    for (const room::StateValue& element : bombs->items()) {
        const room::StateRecord* bomb = element.record();
        if (bomb == nullptr) {
            continue;
        }
        const room::StateValue& target = bomb->field(BF::targetId);
        if (names(target, own_id)) {
            ++_bombs_on_me_count;
            if (bomb->field(BF::exposed).to_bool(false)) {
                ++_exposed_bombs_on_me_count;
            }
        }
        if (names(bomb->field(BF::placerId), own_id)) {
            if (first_own_bomb == nullptr) {
                first_own_bomb = bomb;
            }
            own.has_own_bomb = true;
            own.own_bomb_target = target.to_qstring();
            if (!own.own_bomb_target.isEmpty() && !own_targets.contains(own.own_bomb_target)) {
                own_targets.append(own.own_bomb_target);
            }
        }
    }

    // Only the player's first bomb in list order can show its countdown.
    if (first_own_bomb != nullptr) {
        const double remaining =
            _timing.bomb_duration_ms -
            (server_time - first_own_bomb->field(BF::placedAtMs).to_number(0.0));
        if (remaining > 0.0) {
            const QString carrier = first_own_bomb->field(BF::targetId).to_qstring();
            if (FigureDisplayRecord* record = find_record(figures, carrier)) {
                record->bombRemainingMs = remaining;
            }
        }
    }

    for (const QString& target : own_targets) {
        if (_reported_place_bomb_targets.contains(target)) {
            continue;
        }
        const FigureDisplayRecord* record = find_record(figures, target);
        _play_cue(QStringLiteral("set-bomb"));
        _append_feed(QStringLiteral("[你对#%1安置了炸弹]")
                         .arg(record != nullptr ? record->publicNumber : QStringLiteral("?")));
    }
    // A target whose bomb has gone is announced again at its next bomb.
    _reported_place_bomb_targets = own_targets;

    // The kept number waits for the line that reports the carrier's death.
    // When the player's bomb has gone and the carrier is still among the
    // figures, the bomb was defused or taken away: whoever kills that figure
    // later, it is not the player's kill.
    if (!_last_my_bomb_target_entity_id.isEmpty() &&
        !own_targets.contains(_last_my_bomb_target_entity_id) &&
        find_record(figures, _last_my_bomb_target_entity_id) != nullptr) {
        _last_my_bomb_target_public_number.clear();
        _last_my_bomb_target_entity_id.clear();
    }
    if (!own.own_bomb_target.isEmpty()) {
        if (const FigureDisplayRecord* record = find_record(figures, own.own_bomb_target)) {
            _last_my_bomb_target_public_number = record->publicNumber;
            _last_my_bomb_target_entity_id = own.own_bomb_target;
        }
    }
    return own;
}

BombStatus::View BombStatus::update_defuse_status(const room::StateRecord& state,
                                                  const QString& own_entity_id) {
    bool exposed = false;
    double defuse_remaining = 0.0;
    if (const room::StateList* bombs = state.field(GS::bombs).list()) {
        const std::string own_id = own_entity_id.toStdString();
        const double server_time = state.field(GS::serverTimeMs).to_number(0.0);
        for (const room::StateValue& element : bombs->items()) {
            const room::StateRecord* bomb = element.record();
            if (bomb == nullptr || !names(bomb->field(BF::targetId), own_id) ||
                !bomb->field(BF::exposed).to_bool(false)) {
                continue;
            }
            exposed = true;
            const double remaining = _timing.bomb_duration_ms -
                                     (server_time - bomb->field(BF::placedAtMs).to_number(0.0));
            defuse_remaining = std::clamp(remaining, 0.0, std::max(0.0, _timing.defuse_window_ms));
            break;
        }
    }

    if (exposed && !_was_bomb_exposed_on_me) {
        _was_bomb_exposed_on_me = true;
        _play_cue(QStringLiteral("bomb-found"));
    } else if (!exposed) {
        _was_bomb_exposed_on_me = false;
    }

    return View{
        .defuse_prompt = exposed,
        .defuse_overlay =
            DefuseOverlayView{
                .visible = exposed && defuse_remaining > 0.0,
                .ratio = defuse_remaining / std::max(_timing.defuse_window_ms, 1.0),
            },
    };
}

} // namespace match

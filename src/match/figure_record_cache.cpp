/*
 * Converts an entity's state fields into a display record and reuses the stored one while those
 * fields stay equal. The caller passes the same refresh number for the figures of one pass, then
 * hands it to drop_unseen to remove those not met.
 */
#include "match/figure_record_cache.h"

#include "match/state_reading.h"
#include "room/schemas/entity.h"
#include "room/state/state_node.h"

namespace match {

namespace {

using EF = room::schemas::GameStateEntityFields;

std::string text_of(const room::StateValue& value) {
    return value.is_string() ? value.utf8() : std::string();
}

QString qstring(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

FigureRecordCache::Figure& FigureRecordCache::figure(const std::string& key,
                                                     const room::StateRecord& entity,
                                                     std::uint64_t refresh) {
    Inputs inputs{
        text_of(entity.field(EF::publicNumber)),
        entity.field(EF::x).to_number(0.0),
        entity.field(EF::y).to_number(0.0),
        whole_number(entity.field(EF::dir)),
        entity.field(EF::oathDone).to_bool(false),
        text_of(entity.field(EF::headText)),
        entity.field(EF::headTextRemainingSec).to_number(0.0),
        head_text_kind(entity.field(EF::headTextKind)),
    };
    auto [it, inserted] = _figures.try_emplace(key);
    Figure& figure = it->second;
    // Marked before the early return, because an unchanged figure would otherwise be removed by
    // drop_unseen.
    figure._seen_in_refresh = refresh;
    // A new entry holds default inputs, which an entity with blank fields would equal. Without the
    // `inserted` test it would come back with no entity id and an empty number instead of "?".
    if (!inserted && figure._inputs == inputs) {
        return figure;
    }
    if (inserted) {
        figure.entity_id = qstring(key);
    }
    figure.public_number =
        inputs.public_number.empty() ? QStringLiteral("?") : qstring(inputs.public_number);
    figure.oath_done = inputs.oath_done;
    figure.head_text_kind = inputs.head_text_kind;
    figure.record = FigureDisplayRecord{
        .publicNumber = figure.public_number,
        .x = inputs.x,
        .y = inputs.y,
        .dir = inputs.dir,
        .oathDone = inputs.oath_done,
        .headText = qstring(inputs.head_text),
        .headTextRemainingSec = inputs.head_text_remaining_sec,
        .headTextKind = figure.head_text_kind,
    };
    // Moved last, since the record above is still built from these values.
    figure._inputs = std::move(inputs);
    return figure;
}

void FigureRecordCache::drop_unseen(std::uint64_t refresh) {
    std::erase_if(_figures,
                  [refresh](const auto& pair) { return pair.second._seen_in_refresh != refresh; });
}

} // namespace match

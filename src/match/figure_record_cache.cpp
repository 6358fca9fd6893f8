#include "match/figure_record_cache.h"

#include "match/state_reading.h"
#include "room/schemas/entity.h"
#include "room/state_node.h"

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

const FigureRecordCache::Figure& FigureRecordCache::figure(const std::string& key,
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
        text_of(entity.field(EF::headTextKind)),
    };
    auto [it, inserted] = _entries.try_emplace(key);
    Entry& entry = it->second;
    entry.seen_in_refresh = refresh;
    if (!inserted && entry.inputs == inputs) {
        return entry.figure;
    }
    Figure& figure = entry.figure;
    if (inserted) {
        figure.entity_id = qstring(key);
    }
    figure.public_number =
        inputs.public_number.empty() ? QStringLiteral("?") : qstring(inputs.public_number);
    figure.oath_done = inputs.oath_done;
    figure.head_text_kind = qstring(inputs.head_text_kind);
    // Keys in their sorted order, each appended at the end.
    QVariantMap record;
    record.insert(record.cend(), QStringLiteral("dir"), inputs.dir);
    record.insert(record.cend(), QStringLiteral("headText"), qstring(inputs.head_text));
    record.insert(record.cend(), QStringLiteral("headTextKind"), figure.head_text_kind);
    record.insert(record.cend(), QStringLiteral("headTextRemainingSec"),
                  inputs.head_text_remaining_sec);
    record.insert(record.cend(), QStringLiteral("oathDone"), inputs.oath_done);
    record.insert(record.cend(), QStringLiteral("publicNumber"), figure.public_number);
    record.insert(record.cend(), QStringLiteral("x"), inputs.x);
    record.insert(record.cend(), QStringLiteral("y"), inputs.y);
    figure.record = std::move(record);
    // The list item shows the public number too.
    if (inputs.public_number != entry.inputs.public_number || inserted) {
        entry.has_item = false;
    }
    entry.inputs = std::move(inputs);
    return figure;
}

const QVariantMap& FigureRecordCache::list_item(const std::string& key, bool is_me,
                                                bool is_preferred_target, bool is_in_range) {
    Entry& entry = _entries.at(key);
    const ItemInputs inputs{is_me, is_preferred_target, is_in_range};
    if (entry.has_item && entry.item_inputs == inputs) {
        return entry.item;
    }
    QVariantMap item;
    item.insert(item.cend(), QStringLiteral("entity_id"), entry.figure.entity_id);
    item.insert(item.cend(), QStringLiteral("is_eliminated"), false);
    item.insert(item.cend(), QStringLiteral("is_in_range"), is_in_range);
    item.insert(item.cend(), QStringLiteral("is_me"), is_me);
    item.insert(item.cend(), QStringLiteral("is_preferred_target"), is_preferred_target);
    item.insert(item.cend(), QStringLiteral("publicNumber"), entry.figure.public_number);
    entry.item = std::move(item);
    entry.item_inputs = inputs;
    entry.has_item = true;
    return entry.item;
}

void FigureRecordCache::drop_unseen(std::uint64_t refresh) {
    std::erase_if(_entries,
                  [refresh](const auto& pair) { return pair.second.seen_in_refresh != refresh; });
}

} // namespace match

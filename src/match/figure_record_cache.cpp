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

// Records are made by copying one with the right keys and writing the
// values in key order: copying a map does not compare keys, inserting does.
const QVariantMap& record_template() {
    static const QVariantMap keys{
        {QStringLiteral("dir"), {}},
        {QStringLiteral("headText"), {}},
        {QStringLiteral("headTextKind"), {}},
        {QStringLiteral("headTextRemainingSec"), {}},
        {QStringLiteral("oathDone"), {}},
        {QStringLiteral("publicNumber"), {}},
        {QStringLiteral("x"), {}},
        {QStringLiteral("y"), {}},
    };
    return keys;
}

const QVariantMap& item_template() {
    static const QVariantMap keys{
        {QStringLiteral("entity_id"), {}},           {QStringLiteral("is_eliminated"), {}},
        {QStringLiteral("is_in_range"), {}},         {QStringLiteral("is_me"), {}},
        {QStringLiteral("is_preferred_target"), {}}, {QStringLiteral("publicNumber"), {}},
    };
    return keys;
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
        text_of(entity.field(EF::headTextKind)),
    };
    auto [it, inserted] = _figures.try_emplace(key);
    Figure& figure = it->second;
    figure._seen_in_refresh = refresh;
    if (!inserted && figure._inputs == inputs) {
        return figure;
    }
    if (inserted) {
        figure.entity_id = qstring(key);
    }
    // The list item shows the public number too.
    if (inserted || inputs.public_number != figure._inputs.public_number) {
        figure._has_item = false;
    }
    figure.public_number =
        inputs.public_number.empty() ? QStringLiteral("?") : qstring(inputs.public_number);
    figure.oath_done = inputs.oath_done;
    figure.head_text_kind = qstring(inputs.head_text_kind);
    QVariantMap record = record_template();
    auto value = record.begin();
    *value++ = inputs.dir;
    *value++ = qstring(inputs.head_text);
    *value++ = figure.head_text_kind;
    *value++ = inputs.head_text_remaining_sec;
    *value++ = inputs.oath_done;
    *value++ = figure.public_number;
    *value++ = inputs.x;
    *value++ = inputs.y;
    figure.record = std::move(record);
    figure._inputs = std::move(inputs);
    return figure;
}

const QVariantMap& FigureRecordCache::list_item(Figure& figure, bool is_me,
                                                bool is_preferred_target, bool is_in_range) {
    const ItemInputs inputs{is_me, is_preferred_target, is_in_range};
    if (figure._has_item && figure._item_inputs == inputs) {
        return figure._item;
    }
    QVariantMap item = item_template();
    auto value = item.begin();
    *value++ = figure.entity_id;
    *value++ = false;
    *value++ = is_in_range;
    *value++ = is_me;
    *value++ = is_preferred_target;
    *value++ = figure.public_number;
    figure._item = std::move(item);
    figure._item_inputs = inputs;
    figure._has_item = true;
    return figure._item;
}

void FigureRecordCache::drop_unseen(std::uint64_t refresh) {
    std::erase_if(_figures,
                  [refresh](const auto& pair) { return pair.second._seen_in_refresh != refresh; });
}

} // namespace match

/*
 * Works out which field notifications lead from an earlier snapshot of the root record to its
 * current state. The snapshot holds each field as JSON text for comparing and as a detached
 * variant for reporting, so the old tree may be gone by then. root_differences() puts each current
 * field into the same form, pairs it with the old one by name and compares the texts, going down
 * to single items for collections. It only returns the keyed changes, in order; delivering them is
 * up to the caller.
 */
#include "room/root_difference.h"

#include "room/state/record_type.h"
#include "room/state/state_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <unordered_map>

namespace room {
namespace {

// A primitive as the notifications carry it; records and collections as
// JSON-like variants, which stay readable after their tree is gone.
QVariant variant_of(const StateValue& value, const std::string& json) {
    if (value.kind() == StateValue::Kind::Node) {
        // Wrapping the text in a one-element array lets objects and arrays be parsed and taken out
        // the same way: {"x":1} becomes [{"x":1}], and element 0 is the record.
        return QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"))
            .array()
            .at(0)
            .toVariant();
    }
    return value.primitive_variant();
}

QString key_of(const QString& field, const char* kind) {
    return field + QLatin1Char(':') + QLatin1String(kind);
}

} // namespace

RootSnapshot::Field RootSnapshot::snapshot_field(const std::string& name, const StateValue& value) {
    Field field;
    field.name = name;
    field.kind = value.kind();
    field.json = state_to_json(value);
    field.value = variant_of(value, field.json);
    if (const StateList* list = value.list()) {
        field.is_collection = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const StateValue& item = list->at(i);
            std::string json = state_to_json(item);
            // Needs the text, so it must come before the move into the item below.
            QVariant item_value = variant_of(item, json);
            // List items are keyed by their position as text, so lists and maps can share the
            // comparison code.
            field.items.push_back(Item{QString::number(i), std::move(json), std::move(item_value),
                                       item.kind() == StateValue::Kind::Node});
        }
    } else if (const StateMap* map = value.map()) {
        field.is_collection = true;
        field.is_map = true;
        for (const StateMap::Entry& entry : map->entries()) {
            std::string json = state_to_json(entry.value);
            QVariant item_value = variant_of(entry.value, json);
            field.items.push_back(Item{QString::fromStdString(entry.key), std::move(json),
                                       std::move(item_value),
                                       entry.value.kind() == StateValue::Kind::Node});
        }
    }
    return field;
}

RootSnapshot RootSnapshot::of(const StateRecord& root) {
    RootSnapshot snapshot;
    const RecordType& type = root.type();
    for (std::size_t i = 0; i < type.field_count(); ++i) {
        snapshot._fields.push_back(snapshot_field(type.field(i).name, root.field(i)));
    }
    return snapshot;
}

std::vector<std::pair<QString, FieldChange>> root_differences(const RootSnapshot& before,
                                                              const StateRecord& after) {
    std::vector<std::pair<QString, FieldChange>> out;
    const RecordType& type = after.type();
    for (std::size_t i = 0; i < type.field_count(); ++i) {
        const RootSnapshot::Field now =
            RootSnapshot::snapshot_field(type.field(i).name, after.field(i));
        const RootSnapshot::Field* old = nullptr;
        for (const RootSnapshot::Field& candidate : before._fields) {
            if (candidate.name == now.name) {
                old = &candidate;
                break;
            }
        }
        // A field the snapshot lacks is compared with this default one, which has no items, so
        // each item of a new collection is reported as added.
        static const RootSnapshot::Field absent;
        if (old == nullptr) {
            old = &absent;
        }
        // Both must match: equal text under a different kind still counts as a change. The text
        // covers nested content, so an unchanged field is dropped here as a whole.
        if (old->kind == now.kind && old->json == now.json) {
            continue;
        }
        const QString name = QString::fromStdString(now.name);
        // A collection present on both sides is told by its items alone. One that has just
        // appeared with two items gives a replace, then an add and a change for each item.
        if (!now.is_collection || !old->is_collection) {
            // A plain field, a record, or a collection that came or went.
            out.emplace_back(key_of(name, "replace"), FieldChange{now.value, old->value, {}});
        }
        // Items: removed first, then added or replaced, each with its change.
        std::unordered_map<std::string, const RootSnapshot::Item*> now_items;
        for (const auto& item : now.items) {
            now_items.emplace(item.key.toStdString(), &item);
        }
        std::unordered_map<std::string, const RootSnapshot::Item*> old_items;
        for (const auto& item : old->items) {
            old_items.emplace(item.key.toStdString(), &item);
        }
        const auto key_variant = [&](const QString& key) {
            // List positions go out as integers, so "3" becomes 3, and map keys stay strings. If
            // either side is a map, all keys of the field go out as strings.
            return now.is_map || old->is_map ? QVariant(key) : QVariant(key.toInt());
        };
        // Lists are compared by position, not by content. When the list 5, 6, 7 loses its first
        // item, position 2 is reported as removed with previous value 7, then position 0 changes
        // from 5 to 6 and position 1 from 6 to 7.
        for (const auto& item : old->items) {
            if (now_items.find(item.key.toStdString()) == now_items.end()) {
                // A removal has no new value and, below, an addition has no previous one. Both are
                // sent twice, under their own key and under "change", so a listener to "change"
                // alone hears of them too.
                const FieldChange change{{}, item.value, key_variant(item.key)};
                out.emplace_back(key_of(name, "remove"), change);
                out.emplace_back(key_of(name, "change"), change);
            }
        }
        for (const auto& item : now.items) {
            const auto found = old_items.find(item.key.toStdString());
            if (found == old_items.end()) {
                const FieldChange change{item.value, {}, key_variant(item.key)};
                out.emplace_back(key_of(name, "add"), change);
                out.emplace_back(key_of(name, "change"), change);
            } else if (found->second->json != item.json && !item.is_node) {
                // A primitive item replaced; a change inside a record item is
                // told by the whole-state event alone, as in an update.
                out.emplace_back(
                    key_of(name, "change"),
                    FieldChange{item.value, found->second->value, key_variant(item.key)});
            }
        }
    }
    return out;
}

} // namespace room

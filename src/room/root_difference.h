#pragma once

#include "room/room.h"
#include "room/state/state_node.h"

#include <QString>

#include <string>
#include <vector>

namespace room {

// What the root record held before a fresh full state replaced the whole
// tree (after a reconnection): each field as JSON text, and each item of a
// collection field by its key. It refers to nothing in the old tree, which
// is gone by the time the two are compared.
class RootSnapshot {
public:
    [[nodiscard]] static RootSnapshot of(const StateRecord& root);

private:
    friend std::vector<std::pair<QString, FieldChange>> root_differences(const RootSnapshot& before,
                                                                         const StateRecord& after);

    struct Item {
        QString key;
        std::string json;
        QVariant value;
        bool is_node = false;
    };
    struct Field {
        std::string name;
        StateValue::Kind kind = StateValue::Kind::None;
        bool is_collection = false;
        bool is_map = false;
        std::string json;
        QVariant value;
        std::vector<Item> items;
    };
    [[nodiscard]] static Field snapshot_field(const std::string& name, const StateValue& value);

    std::vector<Field> _fields;
};

// The notifications that describe how `after` differs from `before`, keyed
// and ordered as an update's own notifications are ("<field>:replace" for a
// plain field or a record that differs, "<field>:add" / ":remove" per item
// and ":change" with each of them or with an item that was replaced). A
// field that is the same gives nothing, so a rebuilt state that matches the
// old one notifies nobody. Values of the old state come as JSON-like
// variants, since its instances no longer exist.
[[nodiscard]] std::vector<std::pair<QString, FieldChange>>
root_differences(const RootSnapshot& before, const StateRecord& after);

} // namespace room

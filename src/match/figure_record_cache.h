#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace room {
class StateRecord;
}

namespace match {

// Builds the figure display record and the figure list item of each figure,
// and keeps them: a figure whose fields are as they were at the last refresh
// gets the very same (implicitly shared) record back instead of a new one.
// The full refresh runs several times per server update, and the map entries
// it would rebuild are the bulk of its cost.
class FigureRecordCache {
    // What a figure's record and list item are made from.
    struct Inputs {
        std::string public_number;
        double x = 0.0;
        double y = 0.0;
        int dir = 0;
        bool oath_done = false;
        std::string head_text;
        double head_text_remaining_sec = 0.0;
        std::string head_text_kind;

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    struct ItemInputs {
        bool is_me = false;
        bool is_preferred_target = false;
        bool is_in_range = false;

        friend bool operator==(const ItemInputs&, const ItemInputs&) = default;
    };

public:
    // One figure as the last refresh that met it saw it.
    class Figure {
    public:
        QString entity_id;
        QString public_number;
        bool oath_done = false;
        QString head_text_kind;
        // Without "bombRemainingMs" and "targetRing", which later steps add.
        QVariantMap record;

    private:
        friend class FigureRecordCache;
        Inputs _inputs;
        bool _has_item = false;
        ItemInputs _item_inputs;
        QVariantMap _item;
        std::uint64_t _seen_in_refresh = 0;
    };

    // The figure of one element of `entities`, with its key. It stays at its
    // address until drop_unseen removes it.
    Figure& figure(const std::string& key, const room::StateRecord& entity, std::uint64_t refresh);
    // The figure list item of a figure met in this refresh.
    static const QVariantMap& list_item(Figure& figure, bool is_me, bool is_preferred_target,
                                        bool is_in_range);
    // Forgets figures not met since the given refresh.
    void drop_unseen(std::uint64_t refresh);

    [[nodiscard]] std::size_t size() const { return _figures.size(); }

private:
    std::unordered_map<std::string, Figure> _figures;
};

} // namespace match

#pragma once

#include "match/view_records.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace room {
class StateRecord;
}

namespace match {

// Builds the figure display record of each figure and keeps it: a figure
// whose fields are as they were at the last refresh gets its record back
// without reading and converting the entity's texts again. The full refresh
// runs several times per server update, mostly on figures that did not
// change.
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
        HeadTextKind head_text_kind = HeadTextKind::None;

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

public:
    // One figure as the last refresh that met it saw it.
    class Figure {
    public:
        QString entity_id;
        QString public_number;
        bool oath_done = false;
        HeadTextKind head_text_kind = HeadTextKind::None;
        // Without the bomb time and the target ring, which later steps add.
        FigureDisplayRecord record;

    private:
        friend class FigureRecordCache;
        Inputs _inputs;
        std::uint64_t _seen_in_refresh = 0;
    };

    // The figure of one element of `entities`, with its key. It stays at its
    // address until drop_unseen removes it.
    Figure& figure(const std::string& key, const room::StateRecord& entity, std::uint64_t refresh);
    // Forgets figures not met since the given refresh.
    void drop_unseen(std::uint64_t refresh);

    [[nodiscard]] std::size_t size() const { return _figures.size(); }

private:
    std::unordered_map<std::string, Figure> _figures;
};

} // namespace match

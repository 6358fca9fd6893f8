/*
 * Turns what happened to root fields and their items into change entries. Item operations go
 * through report_item(), which may make up to three entries out of one operation, and the frame's
 * cap is tested for each entry.
 */
#include "room/decoder/root_change_report.h"

#include "room/decoder/operation_codes.h"

namespace room {

void RootChangeReport::report(std::size_t field, RootFieldChange::Kind kind, const StateValue& key,
                              const StateValue& value, const StateValue& previous) {
    if (_changes->size() >= MAX_FRAME_CHANGES) [[unlikely]] {
        _budget.exhaust();
        return;
    }
    // Built member by member from the arguments: a value-initialised entry
    // would be zero-filled first, which costs more than the copies.
    _changes->emplace_back(field, kind, key, value, previous);
}

// An operation 0xc0 that replaces A by B gives Remove, Add and Change; with the same value again
// it gives Remove and Add. A delete of A gives Remove and Change, and an add of an equal value
// gives nothing.
void RootChangeReport::report_item(std::size_t field, std::uint8_t op, const StateValue& key,
                                   const StateValue& value, const StateValue& previous) {
    using Kind = RootFieldChange::Kind;
    if (has_delete(op)) {
        if (!previous.is_none()) {
            report(field, Kind::Remove, key, {}, previous);
        }
        if (has_add(op)) {
            report(field, Kind::Add, key, value, previous);
        }
    } else if (has_add(op) && !(value == previous)) {
        report(field, Kind::Add, key, value, previous);
    }
    if (!(value == previous)) {
        report(field, Kind::Change, key, value, previous);
    }
}

void RootChangeReport::report_all_removed(std::size_t field, const StateNode& collection) {
    if (collection.kind() == StateNode::Kind::List) {
        const auto& items = static_cast<const StateList&>(collection).items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Holes are passed over but still count as positions, so items keep the index they
            // had.
            if (!items[i].is_none()) {
                report_item(field, OP_DELETE, StateValue::number(double(i)), {}, items[i]);
            }
        }
    } else if (collection.kind() == StateNode::Kind::Map) {
        for (const auto& entry : static_cast<const StateMap&>(collection).entries()) {
            report_item(field, OP_DELETE, StateValue::string(entry.key), {}, entry.value);
        }
    }
}

} // namespace room

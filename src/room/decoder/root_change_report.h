#pragma once

#include "room/decoder/frame_budget.h"
#include "room/state/root_field_change.h"
#include "room/state/state_node.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace room {

// The changes of the root record's fields and of its collections' items that
// one frame makes, in the order the frame makes them. Holds at most
// MAX_FRAME_CHANGES; one more exhausts the frame's budget, so the rest of the
// frame is dropped.
class RootChangeReport {
public:
    // Root changes one frame may report (a full state of a room reports a few
    // hundred), so that the list of changes stays small whatever the bytes say.
    static constexpr std::size_t MAX_FRAME_CHANGES = std::size_t{1} << 18;

    explicit RootChangeReport(FrameBudget& budget) : _budget(budget) {}
    RootChangeReport(const RootChangeReport&) = delete;
    RootChangeReport& operator=(const RootChangeReport&) = delete;

    // Starts a frame that reports into changes; none reports nothing.
    void begin(std::vector<RootFieldChange>* changes) { _changes = changes; }
    void end() { _changes = nullptr; }
    [[nodiscard]] bool is_reporting() const { return _changes != nullptr; }

    // Call only while reporting.
    void report(std::size_t field, RootFieldChange::Kind kind, const StateValue& key,
                const StateValue& value, const StateValue& previous);
    // What an operation `op` on one item of a root collection did.
    void report_item(std::size_t field, std::uint8_t op, const StateValue& key,
                     const StateValue& value, const StateValue& previous);
    // Every item of `collection` as removed from a root field.
    void report_all_removed(std::size_t field, const StateNode& collection);

private:
    FrameBudget& _budget;
    std::vector<RootFieldChange>* _changes = nullptr;
};

} // namespace room

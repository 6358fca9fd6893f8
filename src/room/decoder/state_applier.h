#pragma once

#include "room/decoder/decode_error.h"
#include "room/decoder/frame_budget.h"
#include "room/decoder/instance_lifetimes.h"
#include "room/decoder/ref_table.h"
#include "room/decoder/root_change_report.h"
#include "room/decoder/schema_reader.h"
#include "room/decoder/type_table.h"
#include "room/state/root_field_change.h"
#include "room/state/state_node.h"
#include "room/state/state_tree.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace room {

// Applies state frames (full states and patches of the schema 4 encoding) to
// a state tree, for one table of types. Keeps the server's refId -> instance
// table with the server's reference counts, and collects the instances that
// no longer have a reference after a frame. Changes are reported only for
// fields of the root record and the items of its collections.
class StateApplier {
public:
    // The table refuses instances beyond this many: a room holds a few
    // hundred, and the cap bounds what a hostile server can make us hold.
    static constexpr std::size_t MAX_INSTANCES = 65536;

    explicit StateApplier(const TypeTable& types);
    StateApplier(const StateApplier&) = delete;
    StateApplier& operator=(const StateApplier&) = delete;

    // Forgets every instance and starts again from an empty root.
    void reset();
    // Applies one frame body. After a bad operation it skips to the next
    // switch to a known instance, applies the rest and reports the first
    // error; a truncated or unreadable value ends the frame.
    [[nodiscard]] std::expected<void, DecodeError> apply(std::span<const std::byte> body,
                                                         std::vector<RootFieldChange>* changes);
    // Drops the instances whose count fell to zero (cascading to what they
    // held) and frees every instance no slot points at any more.
    void collect_garbage() { _lifetimes.collect_garbage(); }

    [[nodiscard]] const StateRecord* root() const { return _tree.root(); }
    // The refIds in the table, in ascending order.
    [[nodiscard]] std::vector<std::uint32_t> live_ref_ids() const { return _refs.live_ref_ids(); }
    // Instances alive in memory (those in the table and those still held by a
    // slot after the server dropped them).
    [[nodiscard]] std::size_t node_count() const { return _tree.node_count(); }

private:
    using Ref = StateRef;

    void record_operation(SchemaReader& reader, Ref& cur);
    void list_operation(SchemaReader& reader, Ref& cur);
    void map_operation(SchemaReader& reader, Ref& cur);
    void end_segment(Ref& cur);

    // Reads one value of `type` for a slot whose previous value is
    // `previous`; false after an error (already reported).
    [[nodiscard]] bool read_value(SchemaReader& reader, const ValueType& type, std::uint8_t op,
                                  const StateValue& previous, StateValue& out);
    [[nodiscard]] StateNode* read_record_ref(SchemaReader& reader, std::int32_t declared,
                                             std::uint8_t op, const StateNode* previous);
    [[nodiscard]] StateNode* read_collection_ref(SchemaReader& reader, const ValueType& type,
                                                 std::uint8_t op, const StateNode* previous);
    [[nodiscard]] bool read_primitive(SchemaReader& reader, WireType type, StateValue& out);

    // Moves the reader to the next switch to a known instance, or the end.
    void skip_to_known(SchemaReader& reader);

    const TypeTable& _types;
    StateTree _tree;
    RefTable _refs;
    // After the tree and the table it works on.
    InstanceLifetimes _lifetimes{_refs, _tree};
    FrameBudget _budget;
    RootChangeReport _report{_budget};
    StateValue _scratch;
    StateValue _previous;
};

} // namespace room

#pragma once

#include "room/decoder/decode_error.h"
#include "room/decoder/ref_table.h"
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
    void collect_garbage();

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

    // One server reference less; at zero the refId is queued for dropping.
    void release(StateNode* node);
    // Slot holders: every slot write goes through these.
    void store(StateValue& slot, const StateValue& value);
    void clear_slot(StateValue& slot);
    void drop_holder(StateNode* node);

    void report(std::size_t field, RootFieldChange::Kind kind, const StateValue& key,
                const StateValue& value, const StateValue& previous);
    // Reports what an operation `op` on one item of a root collection did.
    void report_item(std::size_t field, std::uint8_t op, const StateValue& key,
                     const StateValue& value, const StateValue& previous);
    // Reports every item of `collection` as removed from a root field.
    void report_all_removed(std::size_t field, const StateNode& collection);
    // Takes `steps` from the frame's work budget; past it, reports the error
    // and ends the frame (false).
    [[nodiscard]] bool spend(SchemaReader& reader, std::size_t steps);
    void note_error(SchemaReader& reader, ErrorCode code, std::string_view message);
    void skip_to_known(SchemaReader& reader);

    const TypeTable& _types;
    StateTree _tree;
    RefTable _refs;
    std::vector<std::uint32_t> _drop_queue;
    std::vector<StateNode*> _free_queue;
    std::vector<RootFieldChange>* _changes = nullptr;
    std::optional<DecodeError> _first_error;
    // Holes that positions beyond a list's end may still open in this frame.
    std::size_t _growth_left = 0;
    // Steps the frame may still take (see spend()).
    std::size_t _work_left = 0;
    // Set when the budget or the cap on reported changes ran out: the rest of
    // the frame is dropped.
    bool _too_much_work = false;
    StateValue _scratch;
    StateValue _previous;
};

} // namespace room

#pragma once

#include "room/decoder/decode_error.h"
#include "room/decoder/schema_reader.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

namespace room {

// What one frame may still cost, and the first error it met. A frame whose
// budget runs out is dropped from there on (exhausted()).
class FrameBudget {
public:
    // One frame may open at most this many holes at the ends of lists (the
    // server's own encoder never opens more than a few), so positions far
    // beyond a list's end cannot make lists huge, neither with one number
    // nor with many.
    static constexpr std::size_t MAX_LIST_GROWTH = 65536;
    // Steps of the operations whose cost grows with a collection's length
    // (closing holes, inserting at the front, finding an item by refId or a
    // map entry by key, reversing, reporting a replaced root collection's
    // items) that one frame may take. A real frame needs a few thousand;
    // without a cap, a few bytes repeated could make the decoder walk a long
    // collection again and again.
    static constexpr std::size_t MAX_FRAME_WORK = std::size_t{1} << 24;
    static constexpr const char* TOO_MUCH_WORK = "the frame asks for too much work";

    // A new frame: the whole budget, no error.
    void begin();

    // Takes `steps`; past the budget, notes the error, moves the reader to
    // the end and answers false.
    [[nodiscard]] bool spend(SchemaReader& reader, std::size_t steps);
    // The rest of the frame is dropped: too much work, or too many changes.
    void exhaust() { _exhausted = true; }
    [[nodiscard]] bool exhausted() const { return _exhausted; }

    // Holes the frame may still open at list ends; opening takes from them.
    [[nodiscard]] std::size_t growth_left() const { return _growth_left; }
    void open_holes(std::size_t count) { _growth_left -= count; }

    // Keeps the first error only, at the reader's offset.
    void note_error(const SchemaReader& reader, ErrorCode code, std::string_view message);
    void note_error(DecodeError error);
    // Ends the frame read by reader: its first error (running out of budget,
    // an error noted, or the reader's own), or success.
    [[nodiscard]] std::expected<void, DecodeError> finish(const SchemaReader& reader);

private:
    std::size_t _growth_left = MAX_LIST_GROWTH;
    std::size_t _work_left = MAX_FRAME_WORK;
    bool _exhausted = false;
    std::optional<DecodeError> _first_error;
};

} // namespace room

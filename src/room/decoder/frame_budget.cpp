/*
 * Caps the work spent on decoding one frame and keeps the first error met. begin must run before
 * each frame, spend is charged along the way, and finish gives the verdict.
 */
#include "room/decoder/frame_budget.h"

#include <QString>

#include <utility>

namespace room {

void FrameBudget::begin() {
    _growth_left = MAX_LIST_GROWTH;
    _work_left = MAX_FRAME_WORK;
    _exhausted = false;
    _first_error.reset();
}

bool FrameBudget::spend(SchemaReader& reader, std::size_t steps) {
    // Comparing before subtracting keeps the budget from wrapping: with 5 left, a request for 6
    // fails.
    if (steps <= _work_left) {
        _work_left -= steps;
        return true;
    }
    _work_left = 0;
    _exhausted = true;
    note_error(reader, ErrorCode::LimitExceeded, TOO_MUCH_WORK);
    // Moving to the end leaves nothing more to read. The error is noted before this, so it keeps
    // the offset where the work ran out.
    reader.seek(reader.bytes().size());
    return false;
}

void FrameBudget::note_error(const SchemaReader& reader, ErrorCode code, std::string_view message) {
    if (!_first_error) {
        _first_error = DecodeError{code, 0, reader.offset(),
                                   QString::fromUtf8(message.data(), message.size())};
    }
}

void FrameBudget::note_error(DecodeError error) {
    if (!_first_error) {
        _first_error = std::move(error);
    }
}

std::expected<void, DecodeError> FrameBudget::finish(const SchemaReader& reader) {
    if (_exhausted) {
        note_error(reader, ErrorCode::LimitExceeded, TOO_MUCH_WORK);
    }
    if (reader.failed()) {
        note_error(reader.to_error());
    }
    if (_first_error) {
        return std::unexpected(*std::exchange(_first_error, std::nullopt));
    }
    return {};
}

} // namespace room

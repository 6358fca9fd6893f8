#pragma once

#include "match/rgba.h"
#include "match/view_records.h"

#include <cstdint>

namespace match {

// The seconds after a defuse press while no bomb was on the player, in which
// the server refuses the next press: the note that tells the player, and the
// moment the action input may send a press again.
class DefusePenalty {
public:
    static constexpr std::int64_t LENGTH_MS = 4000;
    static constexpr Rgba NOTE_COLOUR{1.0, 0.82, 0.2, 1.0};

    // The server punished a press at now_ms: the note under the player's figure.
    [[nodiscard]] FootNoteView begin(std::int64_t now_ms) {
        _until_ms = now_ms + LENGTH_MS;
        return FootNoteView{QStringLiteral("你身上没有炸弹，4秒内无法再次拆弹"), NOTE_COLOUR};
    }
    // The lobby, or play without figures: no press waits.
    void clear() { _until_ms = 0; }

    [[nodiscard]] std::int64_t until_ms() const { return _until_ms; }

private:
    std::int64_t _until_ms = 0;
};

} // namespace match

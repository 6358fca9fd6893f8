#pragma once

#include <QColor>
#include <QString>

namespace panel {

// Round-trip bands of the latency readout. The server sends the room's state
// every 50 ms, so below 80 ms a key press shows within a patch or two and
// play feels immediate; up to 200 ms a figure visibly trails its keys but the
// timed answers (oath, defuse) still fit their windows of whole seconds with
// room to spare; beyond that bombs land behind where the player aimed and the
// player should know why.
inline constexpr int LATENCY_GOOD_BELOW_MS = 80;
inline constexpr int LATENCY_FAIR_BELOW_MS = 200;

// The colour of a round trip. The number is always written beside it, so the
// colour only helps and never carries the value alone.
[[nodiscard]] QColor latency_colour(int latency_ms);
[[nodiscard]] QString latency_text(int latency_ms);
[[nodiscard]] QString reconnecting_text(int attempt);

} // namespace panel

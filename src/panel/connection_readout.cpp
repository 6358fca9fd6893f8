/*
 * Turns a round-trip time or a reconnection attempt number into the colour and wording of a
 * connection readout.
 */
#include "panel/connection_readout.h"

#include "look/palette.h"

namespace panel {

QColor latency_colour(int latency_ms) {
    if (latency_ms < LATENCY_GOOD_BELOW_MS) {
        return look::side_panel::LATENCY_GOOD;
    }
    // Both bounds are exclusive, so exactly 80 ms counts as fair.
    if (latency_ms < LATENCY_FAIR_BELOW_MS) {
        return look::side_panel::LATENCY_FAIR;
    }
    return look::side_panel::LATENCY_POOR;
}

QString latency_text(int latency_ms) {
    return QStringLiteral("延迟 %1 ms").arg(latency_ms);
}

QString reconnecting_text(int attempt) {
    return QStringLiteral("重新连接中…（第%1次）").arg(attempt);
}

} // namespace panel

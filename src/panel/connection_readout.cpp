#include "panel/connection_readout.h"

namespace panel {

QColor latency_colour(int latency_ms) {
    if (latency_ms < LATENCY_GOOD_BELOW_MS) {
        return latency_good_colour();
    }
    if (latency_ms < LATENCY_FAIR_BELOW_MS) {
        return latency_fair_colour();
    }
    return latency_poor_colour();
}

QString latency_text(int latency_ms) {
    return QStringLiteral("延迟 %1 ms").arg(latency_ms);
}

QString reconnecting_text(int attempt) {
    return QStringLiteral("重新连接中…（第%1次）").arg(attempt);
}

} // namespace panel

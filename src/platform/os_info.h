#pragma once

#include <QString>

namespace platform {

// What the client needs to know about where it runs. Tests build their own.
struct OsInfo {
    // "Linux", "Windows", "macOS", "Android", "iOS", ...
    QString os_name;
    bool debug_build = false;

    [[nodiscard]] bool is_mobile() const {
        return os_name == QLatin1String("Android") || os_name == QLatin1String("iOS");
    }

    [[nodiscard]] static OsInfo current();
};

} // namespace platform

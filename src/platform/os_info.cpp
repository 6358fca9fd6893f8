/*
 * Maps Qt's product type to the names that is_mobile() compares against, and takes the build kind
 * from NDEBUG.
 */
#include "platform/os_info.h"

#include <QSysInfo>

namespace platform {

OsInfo OsInfo::current() {
    OsInfo info;
    const QString kernel = QSysInfo::productType();
    if (kernel == QLatin1String("android")) {
        info.os_name = QStringLiteral("Android");
    } else if (kernel == QLatin1String("ios")) {
        info.os_name = QStringLiteral("iOS");
    } else if (kernel == QLatin1String("windows")) {
        info.os_name = QStringLiteral("Windows");
    } else if (kernel == QLatin1String("macos") || kernel == QLatin1String("osx")) {
        info.os_name = QStringLiteral("macOS");
    } else {
        // On Linux productType() names the distribution, such as "ubuntu", so every value not
        // listed above ends up here.
        info.os_name = QStringLiteral("Linux");
    }
#ifdef NDEBUG
    info.debug_build = false;
#else
    info.debug_build = true;
#endif
    return info;
}

} // namespace platform

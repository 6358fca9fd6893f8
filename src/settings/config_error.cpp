/*
 * Maps a save's outcome to the sentence shown to the player, with one shared ending for failures
 * of the file itself.
 */
#include "settings/config_error.h"

namespace settings {

QString save_failure_sentence(ConfigError error) {
    const QString kept = QStringLiteral("原文件没有改动，新的设置在本次运行中仍然有效");
    switch (error) {
    case ConfigError::none:
        return {};
    case ConfigError::disk_full:
        return QStringLiteral("磁盘空间已满，%1").arg(kept);
    case ConfigError::owned_by_other_client:
        return QStringLiteral("另一个窗口正在使用这些设置，这个窗口的改动只在本次运行中有效");
    case ConfigError::file_not_found:
    case ConfigError::cannot_read:
    case ConfigError::parse_error:
    case ConfigError::cannot_write:
        break;
    }
    // Also reached by a number cast to ConfigError that matches no enumerator.
    return QStringLiteral("文件无法写入，%1").arg(kept);
}

} // namespace settings

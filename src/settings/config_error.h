#pragma once

#include <QString>

namespace settings {

// Outcome of loading or saving a configuration file. The numeric value is the
// error code that callers log; zero means success.
enum class ConfigError : int {
    none = 0,
    file_not_found = 1,
    cannot_read = 2,
    parse_error = 3,
    cannot_write = 4,
    // The disk (or the user's quota) has no room left for the new file.
    disk_full = 5,
    // Another client of the same user runs on these files and owns them
    // (see InstanceSlot): this one writes nothing over them.
    owned_by_other_client = 6,
};

[[nodiscard]] constexpr int error_code(ConfigError error) {
    return static_cast<int>(error);
}

// What a failed save means for the player, in one Chinese sentence: what
// went wrong, that the file on disk is as it was, and that the new values
// still hold until the program ends. Empty for success.
[[nodiscard]] QString save_failure_sentence(ConfigError error);

} // namespace settings

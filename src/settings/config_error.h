#pragma once

namespace settings {

// Outcome of loading or saving a configuration file. The numeric value is the
// error code that callers log; zero means success.
enum class ConfigError : int {
    none = 0,
    file_not_found = 1,
    cannot_read = 2,
    parse_error = 3,
    cannot_write = 4,
};

[[nodiscard]] constexpr int error_code(ConfigError error) {
    return static_cast<int>(error);
}

} // namespace settings

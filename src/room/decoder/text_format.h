#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace room {

// A small stand-in for std::format (which this compiler lacks) for the
// decoder's error texts: each "{}" in the pattern takes the next argument,
// strings as they are and numbers in decimal.
namespace text_format_detail {

inline void append(std::string& out, std::string_view text) {
    out.append(text);
}
inline void append(std::string& out, const char* text) {
    out.append(text);
}
inline void append(std::string& out, const std::string& text) {
    out.append(text);
}
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) void append(std::string& out,
                                                                                 Number number) {
    out.append(std::to_string(number));
}

inline void expand(std::string& out, std::string_view pattern) {
    out.append(pattern);
}

template <typename First, typename... Rest>
void expand(std::string& out, std::string_view pattern, const First& first, const Rest&... rest) {
    const std::size_t slot = pattern.find("{}");
    if (slot == std::string_view::npos) {
        out.append(pattern);
        return;
    }
    out.append(pattern.substr(0, slot));
    append(out, first);
    expand(out, pattern.substr(slot + 2), rest...);
}

} // namespace text_format_detail

template <typename... Args> std::string format_text(std::string_view pattern, const Args&... args) {
    std::string out;
    text_format_detail::expand(out, pattern, args...);
    return out;
}

// A byte as two lowercase hex digits.
inline std::string hex_byte(unsigned value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    return {DIGITS[(value >> 4) & 0xf], DIGITS[value & 0xf]};
}

} // namespace room

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <span>
#include <string_view>

namespace room::test {

// Bytes written as hex pairs with optional spaces, e.g. "de 00 01".
inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Hex bytes followed by the UTF-8 of `text`, for frames that end in a string.
inline QByteArray hex_then(const char* hex_text, const char* text) {
    return hex(hex_text) + QByteArray(text);
}

// Bytes of a captured frame (test::GAME_FRAMES), hex pairs without spaces.
inline QByteArray captured(std::string_view hex_text) {
    return QByteArray::fromHex(
        QByteArray(hex_text.data(), static_cast<qsizetype>(hex_text.size())));
}

// How long a test waits for the room's signals: generous, since each wait
// ends as soon as the signal arrives.
inline constexpr int WAIT_MS = 10'000;

inline std::span<const std::byte> as_span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace room::test

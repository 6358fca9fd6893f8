#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <span>

namespace room::test {

// Bytes written as hex pairs with optional spaces, e.g. "de 00 01".
inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Hex bytes followed by the UTF-8 of `text`, for frames that end in a string.
inline QByteArray hex_then(const char* hex_text, const char* text) {
    return hex(hex_text) + QByteArray(text);
}

inline std::span<const std::byte> as_span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace room::test

#pragma once

#include <QString>

namespace room {

// What went wrong while reading bytes from the server.
struct DecodeError {
    QString message;
};

} // namespace room

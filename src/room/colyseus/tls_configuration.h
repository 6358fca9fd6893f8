#pragma once

#include <QSslConfiguration>

namespace room {

// The TLS settings of every connection to the game server: peers are always
// verified, against the system CAs plus the one CA this build may add.
[[nodiscard]] QSslConfiguration room_tls_configuration();

// Whether this build trusts a CA beyond the system store.
[[nodiscard]] bool has_extra_trusted_ca();

} // namespace room

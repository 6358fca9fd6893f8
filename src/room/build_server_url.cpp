/*
 * Returns the endpoint compiled in through CLIENT_GAME_SERVER_URL, which must be a string literal.
 */
#include "room/build_server_url.h"

namespace room {

QString build_server_url() {
    return QStringLiteral(CLIENT_GAME_SERVER_URL);
}

} // namespace room

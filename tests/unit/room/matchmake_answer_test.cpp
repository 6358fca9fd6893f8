/*
 * Checks how an HTTP status and body become a seat, a room listing or a coded error, and how an
 * endpoint and a seat become URLs. All input is literal or generated here, so no server or event
 * loop is involved. For the listing limit, listing_of writes a body from a rule for creation
 * times, and each KeptCase pairs such a rule with the ids that must remain. Tests assert that a
 * result holds a value before they read through it.
 */
#include "room/colyseus/matchmake_answer.h"
#include "room/colyseus/server_endpoint.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

namespace room {
namespace {

TEST(SeatReservation, ReadsTheMatchmakersAnswer) {
    const auto seat = read_seat_reservation(
        200,
        R"({"name":"game","sessionId":"_t9oeBnkr","roomId":"u6zdcWX1Z","processId":"7qRXpaZak"})");
    ASSERT_TRUE(seat.has_value()) << log_text(seat.error()).toStdString();
    EXPECT_EQ(seat->room_type, "game");
    EXPECT_EQ(seat->session_id, "_t9oeBnkr");
    EXPECT_EQ(seat->room_id, "u6zdcWX1Z");
    EXPECT_EQ(seat->process_id, "7qRXpaZak");
    EXPECT_TRUE(seat->public_address.isEmpty());

    // This answer has no name and carries an unknown devMode, and is still accepted; only the ids
    // are needed for a seat.
    const auto elsewhere = read_seat_reservation(
        200,
        R"({"sessionId":"s","roomId":"r","processId":"p","publicAddress":"h:1/x","devMode":true})");
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(elsewhere->public_address, "h:1/x");
}

// The table fixes which source of an error wins. A code in the body beats the status, so 200 with
// code 4212 gives 4212. An error text without a code takes the status, as with 524. An error
// status with no readable error stays an HttpStatus failure, and a success status without a usable
// seat is AnswerMalformed with server code 0.
TEST(SeatReservation, TurnsBadAnswersIntoCodedFailures) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        ErrorCode code;
        int server_code;
    } cases[] = {
        {"unknown room id", 522, R"({"code":522,"error":"room \"abc\" not found"})",
         ErrorCode::Matchmaking, 522},
        {"custom code", 4321, R"({"code":4321,"error":"match already running"})",
         ErrorCode::Matchmaking, 4321},
        {"code only in the status", 524, R"({"error":"seat reservation expired."})",
         ErrorCode::Matchmaking, 524},
        {"server error without body", 500, "", ErrorCode::HttpStatus, 500},
        {"error page", 503, "<html>busy</html>", ErrorCode::HttpStatus, 503},
        {"error with a success status", 200, R"({"code":4212,"error":"room locked"})",
         ErrorCode::Matchmaking, 4212},
        {"not json", 200, "hello", ErrorCode::AnswerMalformed, 0},
        {"json list", 200, "[]", ErrorCode::AnswerMalformed, 0},
        {"no seat", 200, R"({"name":"game"})", ErrorCode::AnswerMalformed, 0},
        {"session id missing", 200, R"({"roomId":"r","processId":"p"})", ErrorCode::AnswerMalformed,
         0},
    };
    // All rows run in one test, so each check prints the row's name to show which one failed.
    for (const auto& c : cases) {
        const auto seat = read_seat_reservation(c.status, c.body);
        // Stops before error() is read on a result that holds a seat.
        ASSERT_FALSE(seat.has_value()) << c.name;
        EXPECT_EQ(seat.error().code, c.code) << c.name;
        EXPECT_EQ(seat.error().server_code, c.server_code) << c.name;
    }
}

TEST(RoomListing, ReadsEntries) {
    const auto listings = read_room_listing(200, R"([
        {"clients":1,"maxClients":4,"locked":false,"private":false,
         "metadata":{"roomName":"cap","botCount":2,"isPlaying":false},
         "createdAt":"2026-12-30T03:37:00.272Z","unlisted":false,
         "name":"game","processId":"MjgK4uaV-","roomId":"VtXfhBEZm"},
        {"clients":3,"maxClients":null,"roomId":"second"},
        "not an entry",
        {"clients":0}
    ])");
    ASSERT_TRUE(listings.has_value());
    // The string among the four elements is skipped, which leaves three. The assertion also guards
    // the at() calls below, which need those indexes.
    ASSERT_EQ(listings->entries.size(), 3);
    EXPECT_EQ(listings->left_out, 0);
    const RoomListing& first = listings->entries.at(0);
    EXPECT_EQ(first.room_id, "VtXfhBEZm");
    EXPECT_EQ(first.client_count, 1);
    EXPECT_EQ(first.max_client_count, 4);
    EXPECT_EQ(first.metadata.value("roomName").toString(), "cap");
    EXPECT_EQ(first.metadata.value("botCount").toInt(), 2);
    EXPECT_EQ(first.metadata.value("isPlaying").toBool(), false);
    // null means no limit; absent metadata is empty.
    EXPECT_EQ(listings->entries.at(1).max_client_count, std::nullopt);
    EXPECT_TRUE(listings->entries.at(1).metadata.isEmpty());
    // An entry without an id is kept: the browser decides what to offer.
    EXPECT_TRUE(listings->entries.at(2).room_id.isEmpty());
}

// Under a success status a body that is not a JSON array is an empty listing and no failure,
// unlike a seat answer, where the same kind of body is malformed.
TEST(RoomListing, DataThatIsNoListMeansNoRooms) {
    for (const QByteArray& body :
         {QByteArray(R"({"rooms":[]})"), QByteArray("garbage"), QByteArray(), QByteArray("[]")}) {
        const auto listings = read_room_listing(200, body);
        ASSERT_TRUE(listings.has_value()) << body.toStdString();
        EXPECT_TRUE(listings->entries.isEmpty()) << body.toStdString();
        EXPECT_EQ(listings->left_out, 0) << body.toStdString();
    }
}

// A listing of count rooms "r<i>" whose creation time is given by created(i)
// (none where it gives a negative number).
QByteArray listing_of(int count, const std::function<int(int)>& created) {
    // Joins the entries by hand. With created(i) = 61 an entry gets the time 03:01:01, as 61 / 60
    // = 1 and 61 % 60 = 1. Values must stay below 3600, or the minutes would pass 59; the largest
    // used here is 3000, which gives 03:50:00.
    QByteArray body = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            body += ',';
        }
        body += R"({"roomId":"r)" + QByteArray::number(i) + '"';
        // A negative result leaves the createdAt key out altogether instead of writing an empty or
        // null one.
        if (const int second = created(i); second >= 0) {
            // Seconds past a fixed minute in the server's ISO form.
            body += QStringLiteral(R"(,"createdAt":"2026-12-30T03:%1:%2.000Z")")
                        .arg(second / 60, 2, 10, QLatin1Char('0'))
                        .arg(second % 60, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        }
        body += '}';
    }
    return body + ']';
}

// Both rules are functions, so the table stays short and the bodies and id lists are built only
// when a case runs.
struct KeptCase {
    const char* name;
    int count;
    // The creation time of entry i in seconds, or negative for none.
    std::function<int(int)> created;
    // The ids expected, in the server's order.
    std::function<QStringList()> kept;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

// The range leaves out its end: ids(800, 1000) is r800 to r999, 200 ids.
QStringList ids(int first, int end) {
    QStringList list;
    for (int i = first; i < end; ++i) {
        list.append(QStringLiteral("r%1").arg(i));
    }
    return list;
}

class ListingKeepsTheNewest : public testing::TestWithParam<KeptCase> {};

// Compares the ids as an ordered list, so keeping the right rooms in the wrong order fails too.
TEST_P(ListingKeepsTheNewest, AndCountsTheRest) {
    const KeptCase& c = GetParam();
    const auto listing = read_room_listing(200, listing_of(c.count, c.created));
    ASSERT_TRUE(listing.has_value());
    QStringList kept;
    for (const RoomListing& entry : listing->entries) {
        kept.append(entry.room_id);
    }
    EXPECT_EQ(kept, c.kept());
    // Holds because listing_of writes nothing but objects, so every entry is either kept or
    // counted: 1000 entries with 200 kept leave 800.
    EXPECT_EQ(listing->left_out, c.count - kept.size());
}

// The limit these cases expect is 200 entries. Times that rise with i keep r800 to r999, and times
// that fall keep r0 to r199. Equal or absent times are settled by position, the later entry
// winning, so 500 entries without times keep r300 to r499. Where the first 100 of 300 have no
// time, exactly the 200 with one remain.
INSTANTIATE_TEST_SUITE_P(
    RoomListing, ListingKeepsTheNewest,
    testing::Values(KeptCase{"fewer_than_the_cap_all_kept", 150, [](int i) { return i; },
                             [] { return ids(0, 150); }},
                    KeptCase{"exactly_the_cap", 200, [](int i) { return 1000 - i; },
                             [] { return ids(0, 200); }},
                    KeptCase{"oldest_first_keeps_the_last", 1000, [](int i) { return i; },
                             [] { return ids(800, 1000); }},
                    KeptCase{"newest_first_keeps_the_first", 1000, [](int i) { return 3000 - i; },
                             [] { return ids(0, 200); }},
                    KeptCase{"without_times_the_later_in_the_list", 500, [](int) { return -1; },
                             [] { return ids(300, 500); }},
                    KeptCase{"an_entry_without_a_time_is_the_oldest", 300,
                             [](int i) { return i < 100 ? -1 : 10; }, [] { return ids(100, 300); }},
                    KeptCase{"newest_scattered_keep_their_order", 1000,
                             // Every fifth entry is recent; they are kept in the list's order.
                             [](int i) { return i % 5 == 0 ? 2000 + (i * 7) % 13 : i % 100; },
                             [] {
                                 // Steps of 5 below 1000 give 200 ids, just the limit. Their times
                                 // lie between 2000 and 2012 and do not rise with i (r5 has 2009,
                                 // r10 has 2005), so a result left sorted by time would not match
                                 // this list.
                                 QStringList list;
                                 for (int i = 0; i < 1000; i += 5) {
                                     list.append(QStringLiteral("r%1").arg(i));
                                 }
                                 return list;
                             }}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// Of the six elements only {"roomId":"a"} and {} are objects. The other four are neither kept nor
// added to left_out, which counts only rooms dropped over the limit.
TEST(RoomListing, EntriesThatAreNoObjectsAreNotCounted) {
    const auto listing = read_room_listing(200, "[1, \"x\", null, {\"roomId\":\"a\"}, [], {}]");
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->entries.size(), 2);
    EXPECT_EQ(listing->left_out, 0);
}

// The status decides first: the same kind of unreadable body that means no rooms under 200 is a
// failure under 404.
TEST(RoomListing, HttpErrorsFail) {
    const auto missing_route = read_room_listing(404, "<html>Cannot GET</html>");
    ASSERT_FALSE(missing_route.has_value());
    EXPECT_EQ(missing_route.error().code, ErrorCode::HttpStatus);
    EXPECT_EQ(missing_route.error().server_code, 404);
}

// One address serves both protocols: matchmaking goes over https and the socket over wss, on the
// same host and port.
TEST(ServerEndpoint, DerivesMatchmakingAndSocketUrls) {
    const auto endpoint = ServerEndpoint::from_url("wss://127.0.0.1:2567");
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_TRUE(endpoint->is_secure());
    EXPECT_EQ(endpoint->text(), "wss://127.0.0.1:2567");
    EXPECT_EQ(endpoint->http_url({"matchmake", "game"}).toString(),
              "https://127.0.0.1:2567/matchmake/game");
    // The values are room type, room id, session id, process id and public address, in that order.
    // In the socket URL the process id comes before the room id, and the session id goes into the
    // query.
    const SeatReservation seat{"game", "r1", "s1", "p1", {}};
    EXPECT_EQ(endpoint->socket_url(seat).toString(), "wss://127.0.0.1:2567/p1/r1?sessionId=s1");
}

// The final slash of the prefix must not be doubled when segments are added. A segment stays one
// segment whatever it holds, so "a/b?c" becomes a%2Fb%3Fc instead of starting a new path part or a
// query.
TEST(ServerEndpoint, KeepsAPathPrefixAndEscapesSegments) {
    const auto endpoint = ServerEndpoint::from_url("ws://example.org/games/");
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_FALSE(endpoint->is_secure());
    // FullyEncoded shows the escapes; the default form of toString() could show some of them
    // decoded.
    EXPECT_EQ(endpoint->http_url({"matchmake", "joinById", "a/b?c"}).toString(QUrl::FullyEncoded),
              "http://example.org/games/matchmake/joinById/a%2Fb%3Fc");
    const SeatReservation seat{"game", "r1", "s 1", "p1", {}};
    EXPECT_EQ(endpoint->socket_url(seat).toString(QUrl::FullyEncoded),
              "ws://example.org/games/p1/r1?sessionId=s%201");
}

// The seat's address replaces the endpoint's host, port and path, while security still follows the
// endpoint: https here gives a wss socket.
TEST(ServerEndpoint, UsesThePublicAddressOfTheSeat) {
    const auto endpoint = ServerEndpoint::from_url("https://127.0.0.1:2567");
    ASSERT_TRUE(endpoint.has_value());
    const SeatReservation seat{"game", "r1", "s1", "p1", "rooms.example.org:9000/base"};
    EXPECT_EQ(endpoint->socket_url(seat).toString(),
              "wss://rooms.example.org:9000/base/p1/r1?sessionId=s1");
}

TEST(ServerEndpoint, RefusesWhatIsNoServerUrl) {
    // In turn: nothing at all, a scheme that is not supported, an address without a scheme, and a
    // scheme without a host.
    for (const char* url : {"", "ftp://127.0.0.1", "127.0.0.1:2567", "wss://"}) {
        const auto endpoint = ServerEndpoint::from_url(url);
        EXPECT_FALSE(endpoint.has_value()) << url;
    }
}

} // namespace
} // namespace room

// The ticket that lets the next start go back into the room: kept whole and
// private, forgotten when too old or damaged, and a failed write loses
// nothing that was there.
#include "settings/rejoin_ticket.h"

#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

#include <unistd.h>

#include <gmock/gmock.h>

namespace settings {
namespace {

// Every call to ticket() builds a new object over the same folder, so what one call keeps can
// reach the next only through the file, as it would between two starts of the client.
class RejoinTicketTest : public testing::Test {
protected:
    // The clock is a callback into the fixture, so a change to _now_ms also reaches tickets that
    // already exist. They must not outlive the fixture.
    RejoinTicket ticket() const {
        return RejoinTicket(_dir.path(), [this] { return _now_ms; });
    }

    QTemporaryDir _dir;
    // The handwritten files below use this same number as saved_at_ms. Their age is then zero, and
    // a refusal cannot come from the time.
    std::int64_t _now_ms = 1'800'000'000'000;
};

TEST_F(RejoinTicketTest, KeepsTheRoomAndItsLatestToken) {
    ASSERT_EQ(ticket().keep("room_AB-1", "tok1"), ConfigError::none);
    ASSERT_EQ(ticket().keep("room_AB-1", "tok2"), ConfigError::none);
    const auto entry = ticket().load();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->room_id, QStringLiteral("room_AB-1"));
    EXPECT_EQ(entry->reconnection_token, QStringLiteral("tok2"));
}

TEST_F(RejoinTicketTest, TheFileIsTheOwnersAlone) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    const QFileInfo info(ticket().path());
    // Qt reports the current user's rights separately from the owner's, so those two flags are
    // masked out first. A group or other bit would remain and make the comparison fail.
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(RejoinTicketTest, ClearForgetsItAndNothingToForgetIsFine) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    EXPECT_EQ(ticket().clear(), ConfigError::none);
    EXPECT_FALSE(ticket().load().has_value());
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
    // The file is already gone here, and clearing again still reports success, so a caller need
    // not check first.
    EXPECT_EQ(ticket().clear(), ConfigError::none);
}

TEST_F(RejoinTicketTest, ATicketTooOldIsForgottenAndDeleted) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    // The limit is exclusive: at an age of MAX_AGE_MS - 1 the ticket still loads, and one
    // millisecond later, at exactly MAX_AGE_MS, load() refuses it and deletes the file.
    _now_ms += RejoinTicket::MAX_AGE_MS - 1;
    EXPECT_TRUE(ticket().load().has_value());
    _now_ms += 1;
    EXPECT_FALSE(ticket().load().has_value());
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

TEST_F(RejoinTicketTest, ATicketFromTheFutureIsNotTrusted) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    // The ticket's time is now 60 seconds ahead of the clock, which gives a negative age. A check
    // for "too old" alone would let it through.
    _now_ms -= 60'000;
    EXPECT_FALSE(ticket().load().has_value());
}

TEST_F(RejoinTicketTest, DamagedOrForeignContentIsForgotten) {
    // In order: text that does not parse, a missing token, a token that is a number, a room id
    // with path characters, and a time that is text. One bad field is enough to lose the whole
    // ticket.
    const QByteArray cases[] = {
        "not toml at all [[[",
        "[rejoin]\nroom_id = \"room1\"\n",
        "[rejoin]\nroom_id = \"room1\"\nreconnection_token = 5\nsaved_at_ms = 1800000000000\n",
        "[rejoin]\nroom_id = \"../../etc\"\nreconnection_token = \"t\"\nsaved_at_ms = "
        "1800000000000\n",
        "[rejoin]\nroom_id = \"room1\"\nreconnection_token = \"t\"\nsaved_at_ms = \"now\"\n",
    };
    for (const QByteArray& bytes : cases) {
        write_all(ticket().path(), bytes);
        // Private, so that it is the content that is refused.
        QFile::setPermissions(ticket().path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_FALSE(ticket().load().has_value()) << bytes.constData();
        // load() itself removes the file it refuses, so each round has to write a new one.
        EXPECT_FALSE(QFileInfo::exists(ticket().path())) << bytes.constData();
    }
}

TEST_F(RejoinTicketTest, KeepsTheSessionAndTheOwnFigureBesideTheToken) {
    ASSERT_EQ(ticket().keep("room1", "tok1", "sess_1", "e12"), ConfigError::none);
    const auto entry = ticket().load();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->session_id, QStringLiteral("sess_1"));
    EXPECT_EQ(entry->entity_id, QStringLiteral("e12"));
    EXPECT_EQ(entry->saved_at_ms, _now_ms);
    // The space makes "e 12" unacceptable as an id. The refusal uses the same code as a failed
    // write, so callers cannot tell the two apart by it.
    EXPECT_EQ(ticket().keep("room1", "tok1", "sess_1", "e 12"), ConfigError::cannot_write);
}

// Times at the edges of a 64-bit integer must neither overflow the age nor
// pass as fresh.
TEST_F(RejoinTicketTest, TimesOutsideTheirRangeAreForgottenWithoutArithmeticOnThem) {
    struct Case {
        const char* name;
        const char* saved_at;
    };
    // For the smallest integer, now minus saved_at_ms would exceed the 64-bit range, and signed
    // overflow is undefined in C++. The range therefore has to be checked before subtracting. The
    // last row is a single millisecond ahead of the clock.
    const Case cases[] = {
        {"smallest integer", "-9223372036854775808"},
        {"negative", "-1"},
        {"largest integer", "9223372036854775807"},
        {"just after now", "1800000000001"},
    };
    for (const Case& c : cases) {
        write_all(ticket().path(),
                  QByteArray("[rejoin]\nroom_id = \"room1\"\nreconnection_token = \"t\"\n"
                             "saved_at_ms = ") +
                      c.saved_at + "\n");
        QFile::setPermissions(ticket().path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_FALSE(ticket().load().has_value()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(ticket().path())) << c.name;
    }
    // The seat's time left is as careful with the values of an entry.
    for (const std::int64_t saved_at : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                                        std::numeric_limits<std::int64_t>::max()}) {
        // This entry is built by hand and has not passed the checks in load(), so seat_ms_left()
        // must guard its own arithmetic and answer 0.
        RejoinTicket::Entry entry;
        entry.saved_at_ms = saved_at;
        EXPECT_EQ(ticket().seat_ms_left(entry), 0) << saved_at;
    }
}

TEST_F(RejoinTicketTest, MarkedAliveTheSeatCountsFromTheMarkAndTheContentStays) {
    ASSERT_EQ(ticket().keep("room1", "tok1", "sess1", "e1"), ConfigError::none);
    const QByteArray before = read_all(ticket().path());
    _now_ms += 15'000;
    ASSERT_EQ(ticket().mark_alive(), ConfigError::none);
    // The mark leaves the file's bytes alone, yet a new ticket object reads it back below, so it
    // is stored with the file but outside its content.
    EXPECT_EQ(read_all(ticket().path()), before);
    _now_ms += 5'000;
    const auto entry = ticket().load();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->alive_at_ms, _now_ms - 5'000);
    // The ticket is 20 seconds old but was marked 5 seconds ago, so 5,000 ms are taken off the
    // seat's time and not 20,000.
    EXPECT_EQ(ticket().seat_ms_left(*entry), RejoinTicket::SEAT_KEPT_MS - 5'000);
    // A mark in the future is not believed beyond now.
    _now_ms += 60'000;
    // The mark is made with the clock 60 seconds ahead, and then the clock goes back. load() cuts
    // alive_at_ms down to the present, otherwise the seat would seem to last longer than
    // SEAT_KEPT_MS.
    ASSERT_EQ(ticket().mark_alive(), ConfigError::none);
    _now_ms -= 60'000;
    EXPECT_EQ(ticket().load()->alive_at_ms, _now_ms);
    ASSERT_EQ(ticket().clear(), ConfigError::none);
    EXPECT_EQ(ticket().mark_alive(), ConfigError::none) << "nothing to mark";
    // Marking must not create a file, or a ticket just cleared would come back as an empty one.
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

TEST_F(RejoinTicketTest, TheSeatIsCountedDownFromTheTicketsTime) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    const auto entry = ticket().load();
    ASSERT_TRUE(entry.has_value());
    // Without a mark the count starts at the time of keep(), and the clock has not moved since, so
    // the whole span is left.
    EXPECT_EQ(ticket().seat_ms_left(*entry), RejoinTicket::SEAT_KEPT_MS);
    _now_ms += 7'500;
    EXPECT_EQ(ticket().seat_ms_left(*entry), RejoinTicket::SEAT_KEPT_MS - 7'500);
    _now_ms += RejoinTicket::SEAT_KEPT_MS;
    // By now SEAT_KEPT_MS + 7,500 ms have passed. The plain difference would be -7,500, and the
    // answer stops at 0.
    EXPECT_EQ(ticket().seat_ms_left(*entry), 0);
}

// A credential is taken only from the user's own private file.
TEST_F(RejoinTicketTest, AFileOthersCanReadOrWriteIsDiscarded) {
    struct Case {
        const char* name;
        QFileDevice::Permissions extra;
    };
    const Case cases[] = {
        {"readable by the group", QFileDevice::ReadGroup},
        {"readable by everyone", QFileDevice::ReadOther},
        {"writable by the group", QFileDevice::WriteGroup},
        {"writable by everyone", QFileDevice::WriteOther},
    };
    for (const Case& c : cases) {
        // The load() of the previous round deleted the file, so a good ticket is kept anew. One
        // extra permission bit is then the sole difference from a ticket that loads.
        ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
        ASSERT_TRUE(QFile::setPermissions(ticket().path(), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner | c.extra));
        EXPECT_FALSE(ticket().load().has_value()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(ticket().path())) << c.name;
    }
}

TEST_F(RejoinTicketTest, ALinkInPlaceOfTheFileIsDiscarded) {
    const QString elsewhere = _dir.filePath("elsewhere.cfg");
    ASSERT_EQ(RejoinTicket(_dir.path(), [this] { return _now_ms; }).keep("room1", "tok1"),
              ConfigError::none);
    // The real file keeps its valid content and private permissions under another name, so the
    // link itself is all there is to refuse.
    ASSERT_TRUE(QFile::rename(ticket().path(), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, ticket().path()));
    EXPECT_FALSE(ticket().load().has_value());
    // isSymLink() looks at the link, while exists() would follow it and answer for the target.
    EXPECT_FALSE(QFileInfo(ticket().path()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere)) << "only the link goes";
}

TEST_F(RejoinTicketTest, AFileOfAnotherUserIsDiscarded) {
    // Only root can give a file to another user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file another user owns";
    }
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    // Content and permission bits stay as keep() left them, and root could read the file anyway,
    // so the refusal has to come from the check of the owner.
    ASSERT_EQ(::chown(QFile::encodeName(ticket().path()).constData(), 65534, 65534), 0);
    EXPECT_FALSE(ticket().load().has_value());
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

TEST_F(RejoinTicketTest, AFailedWriteKeepsTheTicketThatWasThere) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    // The third argument replaces the function that writes the file. This one reports failure
    // without touching the disk, and keep() turns its false into cannot_write.
    const RejoinTicket full_disk(
        _dir.path(), [this] { return _now_ms; },
        [](const QString&, const QByteArray&) { return false; });
    EXPECT_EQ(full_disk.keep("room1", "tok2"), ConfigError::cannot_write);
    const auto entry = ticket().load();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->reconnection_token, QStringLiteral("tok1"));
}

TEST_F(RejoinTicketTest, RefusesIdsThatAreNotPlainTokens) {
    EXPECT_EQ(ticket().keep("", "tok"), ConfigError::cannot_write);
    EXPECT_EQ(ticket().keep("room 1", "tok"), ConfigError::cannot_write);
    // Written unescaped, the line break would end the value and "[x]" would open a new section in
    // the file.
    EXPECT_EQ(ticket().keep("room1", "tok\n[x]"), ConfigError::cannot_write);
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

} // namespace
} // namespace settings

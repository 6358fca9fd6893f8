// The ticket that lets the next start go back into the room: kept whole and
// private, forgotten when too old or damaged, and a failed write loses
// nothing that was there.
#include "settings/rejoin_ticket.h"

#include "file_io.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace settings {
namespace {

class RejoinTicketTest : public testing::Test {
protected:
    RejoinTicket ticket() const {
        return RejoinTicket(_dir.path(), [this] { return _now_ms; });
    }

    QTemporaryDir _dir;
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
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(RejoinTicketTest, ClearForgetsItAndNothingToForgetIsFine) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    EXPECT_EQ(ticket().clear(), ConfigError::none);
    EXPECT_FALSE(ticket().load().has_value());
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
    EXPECT_EQ(ticket().clear(), ConfigError::none);
}

TEST_F(RejoinTicketTest, ATicketTooOldIsForgottenAndDeleted) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    _now_ms += RejoinTicket::MAX_AGE_MS - 1;
    EXPECT_TRUE(ticket().load().has_value());
    _now_ms += 1;
    EXPECT_FALSE(ticket().load().has_value());
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

TEST_F(RejoinTicketTest, ATicketFromTheFutureIsNotTrusted) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
    _now_ms -= 60'000;
    EXPECT_FALSE(ticket().load().has_value());
}

TEST_F(RejoinTicketTest, DamagedOrForeignContentIsForgotten) {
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
        EXPECT_FALSE(ticket().load().has_value()) << bytes.constData();
        EXPECT_FALSE(QFileInfo::exists(ticket().path())) << bytes.constData();
    }
}

TEST_F(RejoinTicketTest, AFailedWriteKeepsTheTicketThatWasThere) {
    ASSERT_EQ(ticket().keep("room1", "tok1"), ConfigError::none);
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
    EXPECT_EQ(ticket().keep("room1", "tok\n[x]"), ConfigError::cannot_write);
    EXPECT_FALSE(QFileInfo::exists(ticket().path()));
}

} // namespace
} // namespace settings

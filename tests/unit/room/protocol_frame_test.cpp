/*
 * Checks how server frames are split by their first byte into typed frames, and how client frames
 * are built. Tests on accepted input go through parse_as, which unwraps the expected kind and
 * reports a failure otherwise; tests on refused input call parse_server_frame directly and compare
 * error codes. Numbers in the frame header, such as error codes and message types, are
 * little-endian, while a message payload is msgpack and big-endian. The last test joins the two
 * halves by parsing a built message.
 */
#include "room/colyseus/protocol_frame.h"

#include "transport_test_bytes.h"

#include <QSize>
#include <QVariantList>
#include <QVariantMap>

#include <gmock/gmock.h>

namespace room {
namespace {

using test::as_span;
using test::hex;
using test::hex_then;

// Unwraps a frame of the expected kind. It returns a value, and ASSERT macros work only in void
// functions, so a mismatch is recorded as a non-fatal failure and a default Frame is returned; the
// caller's own checks then run on that and may fail as well.
template <typename Frame> Frame parse_as(const QByteArray& bytes) {
    const auto parsed = parse_server_frame(as_span(bytes));
    EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : room::log_text(parsed.error()).toStdString());
    if (!parsed || !std::holds_alternative<Frame>(*parsed)) {
        ADD_FAILURE() << "frame parsed as another kind";
        return {};
    }
    return std::get<Frame>(*parsed);
}

TEST(ProtocolFrame, ReadsJoinRoom) {
    // Captured: token "Sez-IJz6d", serializer "schema", then the reflection.
    const QByteArray bytes =
        hex_then("0a 09", "Sez-IJz6d") + hex_then("06", "schema") + hex("80 01 ff 01");
    // Token and serializer each follow a plain length byte (09, then 06), not a msgpack string
    // tag. What is left after them, here four bytes, is the handshake, which has no length of its
    // own.
    const auto join = parse_as<JoinRoomFrame>(bytes);
    EXPECT_EQ(join.reconnection_token, "Sez-IJz6d");
    EXPECT_EQ(join.serializer, "schema");
    ASSERT_EQ(join.handshake.size(), 4U);
    EXPECT_EQ(join.handshake[0], std::byte{0x80});
    EXPECT_EQ(join.handshake[3], std::byte{0x01});
}

TEST(ProtocolFrame, ReadsJoinRoomWithoutHandshake) {
    // The frame ends right after the serializer name. That is a valid join with an empty
    // handshake, not a truncated one.
    const auto join = parse_as<JoinRoomFrame>(hex_then("0a 03", "abc") + hex_then("04", "none"));
    EXPECT_EQ(join.serializer, "none");
    EXPECT_TRUE(join.handshake.empty());
}

TEST(ProtocolFrame, ReadsErrorFrames) {
    // The code is read low byte first: cd 87 13 is 0x1387 = 4999. The text follows with a string
    // tag, where b1 is a0 plus a length of 17.
    const auto custom = parse_as<ErrorFrame>(hex_then("0b cd 87 13 b1", "custom error text"));
    EXPECT_EQ(custom.code, 4999);
    EXPECT_EQ(custom.message, "custom error text");
    const auto expired =
        parse_as<ErrorFrame>(hex_then("0b cd 0c 02 b9", "seat reservation expired."));
    EXPECT_EQ(expired.code, 524);
    EXPECT_EQ(expired.message, "seat reservation expired.");
}

struct MessageCase {
    const char* name;
    QByteArray bytes;
    QString type;
    QVariant payload;
};

void PrintTo(const MessageCase& value, std::ostream* out) {
    *out << value.name;
}

class MessageFrameTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageFrameTest, ReadsTypeAndPayload) {
    const MessageCase& c = GetParam();
    const auto message = parse_as<MessageFrame>(c.bytes);
    EXPECT_EQ(message.type, c.type);
    // Guards the payload's type as well, since QVariant's == would accept 42 held in another
    // numeric type.
    EXPECT_EQ(message.payload.typeId(), c.payload.typeId());
    EXPECT_EQ(message.payload, c.payload);
}

// One frame can mix both byte orders: the type cd 10 27 is 0x2710 = 10000, low byte first, while
// the payload count in de 00 01 has its high byte first. Numeric types come out as text keys with
// an "i" in front. A message that ends after its type has an invalid QVariant as payload. Frame
// code 11 takes the remaining bytes as they are, without msgpack decoding.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageFrameTest,
    testing::Values(MessageCase{"string type, map16 payload",
                                hex_then("0d a4", "step") + hex("de 00 01 a1 6e 01"), "step",
                                QVariantMap{{"n", qint64{1}}}},
                    MessageCase{"numeric type", hex("0d 05 81 a1 6b a1 76"), "i5",
                                QVariantMap{{"k", QString("v")}}},
                    MessageCase{"numeric type as uint16", hex("0d cd 10 27"), "i10000", QVariant()},
                    MessageCase{"no payload", hex_then("0d a7", "welcome"), "welcome", QVariant()},
                    MessageCase{"number payload", hex_then("0d a3", "num") + hex("2a"), "num",
                                QVariant(qint64{42})},
                    MessageCase{"string payload", hex_then("0d a3", "txt") + hex("a2 68 69"), "txt",
                                QVariant(QString("hi"))},
                    MessageCase{"list payload", hex_then("0d a3", "arr") + hex("92 01 c3"), "arr",
                                QVariant(QVariantList{qint64{1}, true})},
                    MessageCase{"str8 type", hex("0d d9 03 61 62 63 c0"), "abc", QVariant()},
                    MessageCase{"raw bytes", hex_then("11 a3", "raw") + hex("01 02 03"), "raw",
                                QVariant(hex("01 02 03"))}),
    [](const testing::TestParamInfo<MessageCase>& info) {
        // Uses the index because the case names hold spaces and commas. Inserting a row renumbers
        // the ones after it; PrintTo still shows the readable name.
        return "case" + std::to_string(info.index);
    });

TEST(ProtocolFrame, SplitsStateFramesAndOthers) {
    const auto full = parse_as<StateFrame>(hex("0e 80 01"));
    EXPECT_FALSE(full.is_patch);
    EXPECT_EQ(full.body.size(), 2U);
    // A patch with nothing after its code byte is accepted and gives an empty body.
    const auto patch = parse_as<StateFrame>(hex("0f"));
    EXPECT_TRUE(patch.is_patch);
    EXPECT_TRUE(patch.body.empty());
    // The result is dropped on purpose: parse_as itself fails the test if the frame is of another
    // kind.
    parse_as<PingFrame>(hex("12"));
    // A code the parser has no frame for is no error. It is handed on as a number, 0x63 = 99,
    // whatever bytes follow.
    EXPECT_EQ(parse_as<OtherFrame>(hex("63 01")).code, 99);
}

TEST(ProtocolFrame, RefusesBrokenFrames) {
    // The expected code depends on which part breaks. Join and error frames that run out are
    // Truncated. A message type that cannot be read is MalformedFrame even when it was only cut
    // short. Once the type is read, the payload brings the msgpack decoder's own codes, so the
    // same cut map gives Truncated here as in a bare decode.
    const struct {
        const char* name;
        QByteArray bytes;
        ErrorCode code;
    } cases[] = {
        {"empty", QByteArray(), ErrorCode::MalformedFrame},
        {"join room without token length", hex("0a"), ErrorCode::Truncated},
        {"join room token cut short", hex("0a 09 53 65"), ErrorCode::Truncated},
        {"join room without serializer", hex_then("0a 02", "ab"), ErrorCode::Truncated},
        {"error code cut short", hex("0b cd 87"), ErrorCode::Truncated},
        {"error without text", hex("0b 05"), ErrorCode::Truncated},
        {"error text cut short", hex("0b 05 a4 61"), ErrorCode::Truncated},
        {"error with extra bytes", hex("0b 05 a1 61 00"), ErrorCode::MalformedFrame},
        {"message without type", hex("0d"), ErrorCode::MalformedFrame},
        {"message type cut short", hex("0d a5 61 62"), ErrorCode::MalformedFrame},
        // The empty string does not count as a type.
        {"empty message type", hex("0d a0"), ErrorCode::MalformedFrame},
        {"message type with a bad number tag", hex("0d c1"), ErrorCode::MalformedFrame},
        {"message payload not msgpack", hex("0d a1 78 c1"), ErrorCode::MalformedMessage},
        {"message payload cut short", hex("0d a1 78 de 00 02 a1 6e 01"), ErrorCode::Truncated},
        {"message payload with extra bytes", hex("0d a1 78 01 02"), ErrorCode::MalformedMessage},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_server_frame(as_span(c.bytes));
        ASSERT_FALSE(parsed.has_value()) << c.name;
        EXPECT_EQ(parsed.error().code, c.code)
            << c.name << ": " << log_text(parsed.error()).toStdString();
    }
}

// A message of nils costs a hundred times its size once decoded: messages are
// capped far below state frames, at the frame's size, before any decoding.
TEST(ProtocolFrame, RefusesAMessageOverItsCapBeforeDecodingIt) {
    const QByteArray head = hex_then("0d a1", "x");
    // A message "x" whose payload is a msgpack array of nils (dd, a 32-bit
    // count) that makes the frame frame_size bytes long.
    const auto nils = [&](qsizetype frame_size) {
        // The 5 is the dd tag plus its four count bytes, and the head is 3 bytes. A frame of 100
        // bytes therefore holds 100 - 3 - 5 = 92 nils of one byte each.
        const qsizetype count = frame_size - head.size() - 5;
        QByteArray frame = head + hex("dd");
        // Writes the count high byte first, as msgpack wants it: 92 becomes 00 00 00 5c. A wrong
        // count would make the payload malformed, and the test would no longer be about size.
        for (int shift = 24; shift >= 0; shift -= 8) {
            frame.append(static_cast<char>((count >> shift) & 0xff));
        }
        frame.append(QByteArray(count, '\xc0'));
        return frame;
    };
    // The cap is inclusive: a frame of exactly this many bytes is decoded in full, with every nil
    // counted below.
    const QByteArray largest = nils(static_cast<qsizetype>(MAX_MESSAGE_FRAME_BYTES));
    ASSERT_EQ(largest.size(), static_cast<qsizetype>(MAX_MESSAGE_FRAME_BYTES));
    const auto accepted = parse_server_frame(as_span(largest));
    ASSERT_TRUE(accepted.has_value()) << log_text(accepted.error()).toStdString();
    EXPECT_EQ(std::get<MessageFrame>(*accepted).payload.toList().size(),
              largest.size() - head.size() - 5);

    // One nil more and still well-formed msgpack, so the size is the only reason left to refuse
    // it.
    const QByteArray over = nils(static_cast<qsizetype>(MAX_MESSAGE_FRAME_BYTES) + 1);
    const auto refused = parse_server_frame(as_span(over));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, ErrorCode::MessageTooLarge);
    QByteArray raw_over = over;
    // Only the frame code changes. Raw byte messages fall under the same cap, although their
    // payload is not expanded into values.
    raw_over[0] = static_cast<char>(FrameCode::RoomDataBytes);
    const auto raw_refused = parse_server_frame(as_span(raw_over));
    ASSERT_FALSE(raw_refused.has_value());
    EXPECT_EQ(raw_refused.error().code, ErrorCode::MessageTooLarge);
    // State frames keep their own, larger cap.
    QByteArray state = over;
    state[0] = static_cast<char>(FrameCode::RoomState);
    EXPECT_TRUE(parse_server_frame(as_span(state)).has_value());
}

TEST(ProtocolFrame, KeysNumericTypes) {
    // The prefix keeps the number 5 apart from a message whose type is the text "5". Whole numbers
    // get no decimal point, and sign and fraction are kept.
    EXPECT_EQ(numeric_message_type_key(5), "i5");
    EXPECT_EQ(numeric_message_type_key(-3), "i-3");
    EXPECT_EQ(numeric_message_type_key(1.5), "i1.5");
}

TEST(ProtocolFrame, BuildsClientFrames) {
    EXPECT_EQ(build_join_ack(), hex("0a"));
    EXPECT_EQ(build_leave_request(), hex("0c"));
    EXPECT_EQ(build_ping(), hex("12"));
    EXPECT_EQ(build_message("move", {{"dir", 3}}).value(),
              hex("0d a4 6d 6f 76 65 81 a3 64 69 72 03"));
    // An empty payload is still written, as the empty map 80, rather than left out.
    EXPECT_EQ(build_message("oath", {}).value(), hex("0d a4 6f 61 74 68 80"));
    // 40 characters exceed the 31 that a one-byte string tag can hold, so the type switches to d9
    // with a length byte of 0x28 = 40.
    const QString long_type(40, QChar('x'));
    EXPECT_EQ(build_message(long_type, {}).value(),
              hex("0d d9 28") + QByteArray(40, 'x') + hex("80"));
}

TEST(ProtocolFrame, RefusesMessagesItCannotBuild) {
    // An empty type is refused here just as the parser refuses 0d a0. The second call fails in the
    // payload, on a type msgpack cannot express.
    EXPECT_FALSE(build_message("", {}).has_value());
    EXPECT_FALSE(build_message("x", {{"size", QVariant::fromValue(QSize(1, 1))}}).has_value());
}

TEST(ProtocolFrame, BuiltMessagesParseBack) {
    // The Chinese text makes byte and character counts differ, so a length written in characters
    // would break the parse.
    const QVariantMap payload{{"nickname", QString("小明")}, {"ready", true}};
    const auto frame = build_message("setNickname", payload);
    ASSERT_TRUE(frame.has_value());
    const auto message = parse_as<MessageFrame>(*frame);
    EXPECT_EQ(message.type, "setNickname");
    EXPECT_EQ(message.payload, QVariant(payload));
}

} // namespace
} // namespace room

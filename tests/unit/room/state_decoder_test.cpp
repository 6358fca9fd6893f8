/*
 * Replays captured frames, kept as hex text with the JSON and live refIds expected after them,
 * through StateApplier directly and through StateDecoder. In both, a handshake comes first and
 * yields the types once matched against the client's declaration; a full state then builds the
 * root, and patches alter it. Frame 0 of a capture is therefore the handshake, and the state
 * frames from 1 on must be applied in order. The later tests damage, shorten or swap the handshake
 * and check the error that load_reflection reports, and the last one builds a TypeTable by hand.
 */
#include "room/decoder/state_decoder.h"

#include "capture_frames.h"
#include "decoder_test_support.h"
#include "room/decoder/state_applier.h"
#include "room/decoder/type_reflection.h"
#include "room/schemas/game_schemas.h"
#include "room/schemas/game_state.h"
#include "room/state/state_json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace room {
namespace {

using test::bytes_from_hex;
using test::CapturedFrame;

// Replays captured frames and compares the state and the live refIds after
// each one with what the server's own decoder held.
void replay_captured(std::span<const CapturedFrame> frames, const RecordType& declared) {
    ASSERT_EQ(frames[0].kind, "handshake");
    // The handshake is itself encoded as a state, so an applier with the reflection layout decodes
    // it. Its root is then turned into the types that the second applier needs for the remaining
    // frames.
    StateApplier handshake(reflection_layout());
    ASSERT_TRUE(handshake.apply(bytes_from_hex(frames[0].hex), nullptr));
    auto types = types_from_reflection(*handshake.root(), declared);
    ASSERT_TRUE(types) << room::log_text(types.error()).toStdString();
    StateApplier applier(*types);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + " (" + std::string(frames[i].kind) + ")");
        // A full frame carries the whole state, so what earlier frames built is dropped first. A
        // patch has to find the earlier state still in place.
        if (frames[i].kind == "full") {
            applier.reset();
        }
        std::vector<RootFieldChange> changes;
        const auto applied = applier.apply(bytes_from_hex(frames[i].hex), &changes);
        ASSERT_TRUE(applied) << room::log_text(applied.error()).toStdString();
        // Collection comes before the checks because the recorded ids are compared with what is
        // still live. Entries the frame detached would otherwise still count in the table.
        applier.collect_garbage();
        EXPECT_EQ(state_to_json(*applier.root()), frames[i].json);
        EXPECT_EQ(test::join_ids(applier.live_ref_ids()), frames[i].live_ref_ids);
        // Nothing lingers in memory beyond what the table holds.
        EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size());
    }
}

TEST(CapturedFrames, ProbeRoomDecodesLikeTheServersDecoder) {
    // The probe room has its own declaration in the test support; matching its handshake against
    // the game schemas fails, as HandshakeOfAnotherRoomIsRefused shows.
    replay_captured(test::PROBE_FRAMES, *test::probe_declarations().root());
}

TEST(CapturedFrames, GameRoomDecodesLikeTheServersDecoder) {
    replay_captured(test::GAME_FRAMES, schemas::game_state_type());
}

// Gives each test a decoder that knows the types but has no state yet. GoogleTest makes a new
// fixture per test, so frames applied in one test do not carry over, and a failed ASSERT in SetUp
// skips the test body.
class GameDecoder : public testing::Test {
protected:
    void SetUp() override {
        const auto loaded = decoder.load_reflection(bytes_from_hex(test::GAME_FRAMES[0].hex),
                                                    schemas::game_state_type());
        ASSERT_TRUE(loaded) << room::log_text(loaded.error()).toStdString();
    }

    // Applies one state frame and returns its notification keys in the order they were raised. The
    // keys are turned into strings before the garbage is collected, so the result does not depend
    // on nodes that the collection frees. The check is an EXPECT because ASSERT macros cannot be
    // used in a function that returns a value.
    std::vector<std::string> apply(const CapturedFrame& frame) {
        std::vector<RootFieldChange> changes;
        const auto bytes = bytes_from_hex(frame.hex);
        // Every kind other than "full" is taken for a patch, so the handshake at index 0 must not
        // be passed in here.
        const auto applied = frame.kind == "full" ? decoder.apply_full_state(bytes, &changes)
                                                  : decoder.apply_patch(bytes, &changes);
        EXPECT_TRUE(applied) << room::log_text(applied.error()).toStdString();
        auto keys = test::change_keys(*decoder.root_type(), changes);
        decoder.collect_garbage();
        return keys;
    }

    StateDecoder decoder;
};

TEST_F(GameDecoder, HandshakeGivesTheServerTypesTheClientNames) {
    ASSERT_TRUE(decoder.has_types());
    const RecordType* root = decoder.root_type();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "GameState");
    // The same 27 fields appear as the replace keys of the full state in
    // RaisesRootFieldKeysInWireOrder, so a new root field has to be added there as well.
    EXPECT_EQ(root->field_count(), 27U);
    // The lookup uses the client's index constant, and the name check on the result proves that
    // the constant and the field order agree.
    const FieldType& entities = root->field(schemas::GameStateFields::entities);
    EXPECT_EQ(entities.name, "entities");
    EXPECT_EQ(entities.wire, WireType::Map);
    ASSERT_NE(entities.element_record, nullptr);
    EXPECT_EQ(entities.element_record->name(), "GameStateEntity");
    EXPECT_EQ(decoder.root(), nullptr) << "no state before the first full state";
}

// The notification keys of every captured frame: plain root fields replace,
// root collections add/remove/change per item, changes inside records none.
TEST_F(GameDecoder, RaisesRootFieldKeysInWireOrder) {
    using Keys = std::vector<std::string>;
    // Entry i - 1 belongs to frame i, since the handshake raises no keys. An item added to or
    // removed from a root collection gives two keys, the add or remove and then a change, so the
    // full state lists 27 replaces plus 4 x 2 seat keys, 35 in all.
    const std::vector<Keys> expected{
        // Full state: each present field, then the four seats.
        {"humanSlotInfos:replace",
         "entities:replace",
         "shelters:replace",
         "killFeed:replace",
         "bombs:replace",
         "resultRows:replace",
         "phase:replace",
         "clientCount:replace",
         "worldW:replace",
         "worldH:replace",
         "suspicionRadius:replace",
         "bombPlaceRange:replace",
         "bombPlaceTolerance:replace",
         "roomDisplayName:replace",
         "humanCount:replace",
         "botCount:replace",
         "hostSessionId:replace",
         "countdownRemainingSec:replace",
         "oathPhase:replace",
         "oathRemainingSec:replace",
         "disasterPhase:replace",
         "disasterRemainingSec:replace",
         "serverTimeMs:replace",
         "winnerEntityId:replace",
         "winnerPublicNumber:replace",
         "winnerNickname:replace",
         "config:replace",
         "humanSlotInfos:add",
         "humanSlotInfos:change",
         "humanSlotInfos:add",
         "humanSlotInfos:change",
         "humanSlotInfos:add",
         "humanSlotInfos:change",
         "humanSlotInfos:add",
         "humanSlotInfos:change"},
        // A seat taken (inside a record: silent), host and client count set.
        {"hostSessionId:replace", "clientCount:replace"},
        // Only a seat's ready flag.
        {},
        {"phase:replace", "countdownRemainingSec:replace", "entities:add", "entities:change",
         "entities:add", "entities:change"},
        // An entity moves (silent), the clock and countdown advance.
        {"serverTimeMs:replace", "countdownRemainingSec:replace"},
        {"bombs:add", "bombs:change", "killFeed:add", "killFeed:change"},
        {"disasterPhase:replace", "disasterRemainingSec:replace", "shelters:add",
         "shelters:change"},
        {"bombs:remove", "bombs:change", "entities:remove", "entities:change", "killFeed:add",
         "killFeed:change"},
        {"phase:replace", "winnerEntityId:replace", "winnerPublicNumber:replace",
         "winnerNickname:replace", "resultRows:add", "resultRows:change", "shelters:remove",
         "shelters:change"},
        // A new config instance replaces the old one.
        {"config:replace"},
    };
    // Keeps expected[i - 1] within bounds: the ten entries call for eleven frames, and the last
    // pair is expected[9] with frame 10.
    ASSERT_EQ(expected.size(), std::size(test::GAME_FRAMES) - 1);
    for (std::size_t i = 1; i < std::size(test::GAME_FRAMES); ++i) {
        // Each patch builds on the state left by the one before, so a frame that fails can make
        // the later ones fail too. The first reported index is the one to look at.
        EXPECT_EQ(apply(test::GAME_FRAMES[i]), expected[i - 1]) << "frame " << i;
    }
    EXPECT_EQ(state_to_json(*decoder.root()), test::GAME_FRAMES[10].json);
}

TEST_F(GameDecoder, ReadsStateThroughTheRecordApi) {
    // Stops at frame 5, the one where an entity moves, so the values read below include a change
    // made by a patch inside a record.
    for (std::size_t i = 1; i <= 5; ++i) {
        apply(test::GAME_FRAMES[i]);
    }
    const StateRecord* root = decoder.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->field("phase").to_qstring(), QStringLiteral("playing"));
    EXPECT_EQ(root->field("roomDisplayName").to_qstring(), QStringLiteral("测试房间"));
    // Fields can be reached by index constant as well as by name; this line covers the index and
    // its neighbours the name.
    EXPECT_EQ(root->field(schemas::GameStateFields::worldW).to_number(), 1280);
    // The half and the size of this number together need a double. It is exactly representable
    // there, so plain equality is enough, while a float or a 32-bit integer would lose part of it.
    EXPECT_EQ(root->field("serverTimeMs").to_number(), 1700000000050.5);
    // An unknown name gives a none value instead of failing, so a caller can test the result.
    EXPECT_TRUE(root->field("nonexistent").is_none());
    const StateMap* entities = root->field("entities").map();
    ASSERT_NE(entities, nullptr);
    ASSERT_EQ(entities->keys(), (std::vector<QString>{"e1", "e2"}));
    const StateRecord* e1 = entities->at(QStringLiteral("e1")).record();
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->field("x").to_number(), 101.5);
    EXPECT_EQ(e1->field("dir").to_number(), 3);
    const StateList* seats = root->field("humanSlotInfos").list();
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(seats->size(), 4U);
    EXPECT_TRUE(seats->at(0).record()->field("ready").to_bool());
    // The four seats have indexes 0 to 3. Index 4 is one past the end and reads as none, not as an
    // error.
    EXPECT_TRUE(seats->at(4).is_none());
}

// A full state after others (a reconnect) starts from nothing: entries that
// went away meanwhile do not linger.
TEST_F(GameDecoder, FullStateRebuildsFromScratch) {
    // Frame 4 is the one that adds the two entities, so the map has something to lose when the
    // full state comes again.
    for (std::size_t i = 1; i <= 4; ++i) {
        apply(test::GAME_FRAMES[i]);
    }
    ASSERT_EQ(decoder.root()->field("entities").map()->size(), 2U);
    // Frame 1 is of kind "full", so apply() sends it to apply_full_state. Had the old map been
    // kept, its size would still be 2 below.
    const auto keys = apply(test::GAME_FRAMES[1]);
    EXPECT_EQ(state_to_json(*decoder.root()), test::GAME_FRAMES[1].json);
    EXPECT_EQ(decoder.root()->field("entities").map()->size(), 0U);
    EXPECT_EQ(keys.front(), "humanSlotInfos:replace");
}

// Checks the two steps of the required order: a full state needs types, and a patch needs a full
// state. The frames themselves are good ones from the capture, so only the order can be the cause
// of the refusal.
TEST(StateDecoder, RefusesFramesBeforeTheirPrerequisites) {
    StateDecoder decoder;
    EXPECT_FALSE(decoder.has_types());
    EXPECT_FALSE(decoder.apply_full_state(bytes_from_hex(test::GAME_FRAMES[1].hex), nullptr));
    ASSERT_TRUE(decoder.load_reflection(bytes_from_hex(test::GAME_FRAMES[0].hex),
                                        schemas::game_state_type()));
    EXPECT_FALSE(decoder.apply_patch(bytes_from_hex(test::GAME_FRAMES[2].hex), nullptr));
    EXPECT_EQ(decoder.root(), nullptr);
}

// The real handshake with one spot changed, or the wrong client declaration.
struct MismatchCase {
    const char* name;
    // Spaces only group the digits for the reader and are removed before the search. The first
    // match in the handshake is the one replaced, so the pattern must be long enough not to match
    // an earlier spot.
    const char* find_hex;
    const char* replace_hex;
    ErrorCode code;
    // The field the log detail must name.
    const char* field;
};

// Test names show the case's name, not the struct's raw memory.
void PrintTo(const MismatchCase& value, std::ostream* out) {
    *out << value.name;
}

class ReflectionMismatch : public testing::TestWithParam<MismatchCase> {};

TEST_P(ReflectionMismatch, FailsWithItsCodeNamingTheField) {
    const auto no_spaces = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    std::string hex(test::GAME_FRAMES[0].hex);
    const std::string find = no_spaces(GetParam().find_hex);
    const std::size_t at = hex.find(find);
    // A pattern that is no longer found, say after a new capture, must stop the test here:
    // replace() would throw for this position.
    ASSERT_NE(at, std::string::npos);
    hex.replace(at, find.size(), no_spaces(GetParam().replace_hex));
    StateDecoder decoder;
    const auto loaded = decoder.load_reflection(bytes_from_hex(hex), schemas::game_state_type());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, GetParam().code) << room::log_text(loaded.error()).toStdString();
    EXPECT_TRUE(loaded.error().detail.contains(QString::fromUtf8(GetParam().field)))
        << room::log_text(loaded.error()).toStdString();
    // A refused handshake must not leave half-loaded types behind, as has_types() is how a caller
    // learns that state frames can follow.
    EXPECT_FALSE(decoder.has_types());
}

// Four of the cases swap bytes for the same number of bytes, so nothing after them shifts. The NaN
// case puts nine bytes in place of one, so the frame grows by eight. The case names become part of
// the test names, for which GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StateDecoder, ReflectionMismatch,
    testing::Values(
        // worldW: "uint16" -> "uint32"
        MismatchCase{"wire_type", "776f726c6457 81a6 75696e743136",
                     "776f726c6457 81a6 75696e743332", ErrorCode::StateTypesMismatch,
                     "GameState.worldW"},
        // worldW -> worldX
        MismatchCase{"field_name", "776f726c6457", "776f726c6458", ErrorCode::StateTypesMismatch,
                     "GameState.worldW"},
        // killFeed: "array:string" -> "array:number"
        MismatchCase{"item_type", "61727261793a737472696e67", "61727261793a6e756d626572",
                     ErrorCode::StateTypesMismatch, "GameState.killFeed"},
        // config's referencedType 6 -> NaN
        MismatchCase{"referenced_type_nan", "636f6e666967 8206 81a3726566",
                     "636f6e666967 82cb000000000000f87f 81a3726566",
                     ErrorCode::TypeDescriptionInvalid, "config"},
        // GameStateEntity.x: "float32" -> "float64"
        MismatchCase{"nested_record", "a178 81a7 666c6f61743332", "a178 81a7 666c6f61743634",
                     ErrorCode::StateTypesMismatch, "GameStateEntity.x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The probe handshake is well formed, as the first test of the file decodes it. The refusal
// therefore has to be a mismatch with the declaration and not an invalid description.
TEST(StateDecoder, HandshakeOfAnotherRoomIsRefused) {
    StateDecoder decoder;
    const auto loaded = decoder.load_reflection(bytes_from_hex(test::PROBE_FRAMES[0].hex),
                                                schemas::game_state_type());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ErrorCode::StateTypesMismatch);
    EXPECT_TRUE(loaded.error().detail.contains(QStringLiteral("GameState.phase")))
        << room::log_text(loaded.error()).toStdString();
}

TEST(StateDecoder, TruncatedHandshakeIsRefused) {
    const std::string hex(test::GAME_FRAMES[0].hex);
    // Cut inside the name of the last field ("defuseWindowSec").
    const std::size_t cut = hex.rfind("ff4e80af") + 12;
    StateDecoder decoder;
    const auto loaded =
        decoder.load_reflection(bytes_from_hex(hex.substr(0, cut)), schemas::game_state_type());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ErrorCode::TypeDescriptionInvalid)
        << room::log_text(loaded.error()).toStdString();
    ASSERT_TRUE(loaded.error().offset.has_value());
    // The offset counts bytes while the text has two digits per byte, hence the division. An
    // offset equal to the length is allowed, as the reader may stop right at the end.
    EXPECT_LE(*loaded.error().offset, hex.substr(0, cut).size() / 2);
}

TEST(StateDecoder, EmptyHandshakeIsRefused) {
    StateDecoder decoder;
    const auto loaded = decoder.load_reflection({}, schemas::game_state_type());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ErrorCode::TypeDescriptionInvalid);
}

TEST(StateDecoder, ClientFieldMissingOnTheServerIsRefused) {
    RecordTypeSet declarations;
    RecordType& root = declarations.add("GameState");
    // Copying the real fields first leaves the added one as the only difference from a declaration
    // that loads, so the error can come from nothing else.
    for (const FieldType& field : schemas::game_state_type().fields()) {
        root.add_field(field);
    }
    root.add_field(FieldType{"extraField", WireType::String, WireType::String, nullptr});
    StateDecoder decoder;
    const auto loaded = decoder.load_reflection(bytes_from_hex(test::GAME_FRAMES[0].hex), root);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, ErrorCode::StateTypesMismatch);
    EXPECT_TRUE(loaded.error().detail.contains(QStringLiteral("GameState.extraField")))
        << room::log_text(loaded.error()).toStdString();
}

// A server may describe up to MAX_TYPE_ID types; each one's parents are
// walked once, so even a chain through all of them builds at once.
TEST(TypeTable, ALongInheritanceChainPutsTheParentsFieldsFirst) {
    using Field = TypeDescription::Field;
    std::vector<TypeDescription> descriptions;
    // The bound is inclusive, giving MAX_TYPE_ID + 1 descriptions whose index equals their id.
    // Type 0 gets no parent, since 0 - 1 would wrap around in the unsigned id.
    for (std::uint32_t id = 0; id <= TypeTable::MAX_TYPE_ID; ++id) {
        TypeDescription description;
        description.id = id;
        if (id > 0) {
            description.extends_id = id - 1;
        }
        descriptions.push_back(std::move(description));
    }
    // Only the two oldest types and the youngest have fields. The deepest record must therefore
    // hold exactly a, b and z, ordered from the oldest ancestor down, however many empty types lie
    // between.
    descriptions[0].fields.push_back(Field{"a", "string", {}});
    descriptions[1].fields.push_back(Field{"b", "uint8", {}});
    descriptions.back().fields.push_back(Field{"z", "float32", {}});
    const auto table = TypeTable::build(descriptions, 0);
    ASSERT_TRUE(table) << room::log_text(table.error()).toStdString();
    const TypeTable::Type* deepest = table->find(TypeTable::MAX_TYPE_ID);
    ASSERT_NE(deepest, nullptr);
    ASSERT_EQ(deepest->record->field_count(), 3U);
    EXPECT_EQ(deepest->record->field(0).name, "a");
    EXPECT_EQ(deepest->record->field(1).name, "b");
    EXPECT_EQ(deepest->record->field(2).name, "z");
    EXPECT_TRUE(table->is_same_or_subtype(TypeTable::MAX_TYPE_ID, 0));

    // Closes the chain into a ring: type 0 now extends the last type, which leads back to 0.
    // Building must end with an error here instead of following parents forever.
    descriptions[0].extends_id = TypeTable::MAX_TYPE_ID;
    const auto looped = TypeTable::build(descriptions, 0);
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().code, ErrorCode::TypeDescriptionInvalid)
        << room::log_text(looped.error()).toStdString();
}

} // namespace
} // namespace room

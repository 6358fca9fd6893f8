#include "room/decoder/state_applier.h"

#include "decoder_test_support.h"
#include "room/state/state_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace room {
namespace {

using test::bytes_from_hex;
using Keys = std::vector<std::string>;

// Box with items [a, b, c] (refs 5, 6, 7 in list ref 1), tags [t1, t2, t3]
// (ref 2), things {p1: Item p1} (ref 8 in map ref 3) and words {k1: v1,
// k2: v2} (ref 4).
constexpr const char* BOX_FULL =
    "80 01 81 02 82 03 83 04"
    " ff 01 80 00 05 80 01 06 80 02 07 ff 05 80 a1 61 ff 06 80 a1 62 ff 07 80 a1 63"
    " ff 02 80 00 a2 74 31 80 01 a2 74 32 80 02 a2 74 33"
    " ff 03 80 00 a2 70 31 08 ff 08 80 a2 70 31"
    " ff 04 80 00 a2 6b 31 a2 76 31 80 01 a2 6b 32 a2 76 32";
constexpr const char* BOX_LIVE = "0,1,2,3,4,5,6,7,8";

class BoxState : public testing::Test {
protected:
    explicit BoxState(bool with_subtype = false)
        : types(test::box_types(with_subtype)), applier(types) {}

    void SetUp() override {
        const auto applied = applier.apply(bytes_from_hex(BOX_FULL), nullptr);
        ASSERT_TRUE(applied) << room::log_text(applied.error()).toStdString();
    }

    // Applies a patch; returns its keys (after collecting garbage) and keeps
    // the error's log text, empty when it applied cleanly, and the error.
    Keys patch(std::string_view hex) {
        std::vector<RootFieldChange> changes;
        const auto bytes = bytes_from_hex(hex);
        patch_size = bytes.size();
        const auto applied = applier.apply(bytes, &changes);
        error = applied ? std::string() : room::log_text(applied.error()).toStdString();
        failure = applied ? std::nullopt : std::optional<DecodeError>(applied.error());
        applier.collect_garbage();
        return test::change_keys(*types.root_type(), changes);
    }

    std::string json(std::string_view field) const {
        return state_to_json(applier.root()->field(field));
    }
    std::string live() const { return test::join_ids(applier.live_ref_ids()); }

    TypeTable types;
    StateApplier applier;
    std::string error;
    std::optional<DecodeError> failure;
    std::size_t patch_size = 0;
};

TEST_F(BoxState, FullStateBuildsEveryKindOfSlot) {
    EXPECT_EQ(state_to_json(*applier.root()),
              R"({"items":[{"label":"a"},{"label":"b"},{"label":"c"}],"tags":["t1","t2","t3"],)"
              R"("things":{"p1":{"label":"p1"}},"words":{"k1":"v1","k2":"v2"}})");
    EXPECT_EQ(live(), BOX_LIVE);
}

struct PatchCase {
    const char* name;
    const char* hex;
    const char* field;
    const char* json;
    Keys keys;
    const char* live = BOX_LIVE;
};

// Test names show the case's name, not the struct's raw memory.
void PrintTo(const PatchCase& value, std::ostream* out) {
    *out << value.name;
}

class Patches : public BoxState, public testing::WithParamInterface<PatchCase> {};

TEST_P(Patches, GiveTheStateKeysAndRefs) {
    const PatchCase& c = GetParam();
    EXPECT_EQ(patch(c.hex), c.keys);
    EXPECT_EQ(error, "");
    EXPECT_EQ(json(c.field), c.json);
    EXPECT_EQ(live(), c.live);
    EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size());
}

// List positions refer to the layout before the segment; holes close when
// the segment ends.
INSTANTIATE_TEST_SUITE_P(
    Lists, Patches,
    testing::Values(
        PatchCase{"splice",
                  "ff 01 40 01",
                  "items",
                  R"([{"label":"a"},{"label":"c"}])",
                  {"items:remove", "items:change"},
                  "0,1,2,3,4,5,7,8"},
        // pop() then push("q"): the hole still counts, so the ADD is at 3.
        PatchCase{"pop_push",
                  "ff 02 40 02 80 03 a1 71",
                  "tags",
                  R"(["t1","t2","q"])",
                  {"tags:remove", "tags:change", "tags:add", "tags:change"}},
        PatchCase{"push_shift",
                  "ff 01 80 03 09 40 00 ff 09 80 a1 64",
                  "items",
                  R"([{"label":"b"},{"label":"c"},{"label":"d"}])",
                  {"items:add", "items:change", "items:remove", "items:change"},
                  "0,1,2,3,4,6,7,8,9"},
        PatchCase{"add_at_front_inserts",
                  "ff 02 80 00 a2 74 30",
                  "tags",
                  R"(["t0","t1","t2","t3"])",
                  {"tags:add", "tags:change"}},
        PatchCase{"replace_primitive",
                  "ff 02 00 00 a2 54 30",
                  "tags",
                  R"(["T0","t2","t3"])",
                  {"tags:change"}},
        PatchCase{"delete_and_add",
                  "ff 02 c0 01 a1 59",
                  "tags",
                  R"(["t1","Y","t3"])",
                  {"tags:remove", "tags:add", "tags:change"}},
        PatchCase{
            "reverse", "ff 01 0f", "items", R"([{"label":"c"},{"label":"b"},{"label":"a"}])", {}},
        PatchCase{"clear",
                  "ff 02 0a",
                  "tags",
                  "[]",
                  {"tags:remove", "tags:change", "tags:remove", "tags:change", "tags:remove",
                   "tags:change"}},
        // sort(): existing refs placed by REPLACE, counts untouched.
        PatchCase{"sort",
                  "ff 01 00 00 07 00 02 05",
                  "items",
                  R"([{"label":"c"},{"label":"b"},{"label":"a"}])",
                  {"items:change", "items:change"}},
        PatchCase{"holes_close_per_segment",
                  "ff 01 40 00 ff 02 40 00 ff 01 40 00",
                  "items",
                  R"([{"label":"c"}])",
                  {"items:remove", "items:change", "tags:remove", "tags:change", "items:remove",
                   "items:change"},
                  "0,1,2,3,4,7,8"},
        PatchCase{"adds_after_holes",
                  "ff 02 40 00 40 01 80 03 a1 78",
                  "tags",
                  R"(["t3","x"])",
                  {"tags:remove", "tags:change", "tags:remove", "tags:change", "tags:add",
                   "tags:change"}},
        // The by-refId operations of per-client views.
        PatchCase{"delete_by_refid",
                  "ff 01 21 06",
                  "items",
                  R"([{"label":"a"},{"label":"c"}])",
                  {"items:remove", "items:change"},
                  "0,1,2,3,4,5,7,8"},
        PatchCase{"add_by_refid_appends",
                  "ff 01 81 09 09 ff 09 80 a1 64",
                  "items",
                  R"([{"label":"a"},{"label":"b"},{"label":"c"},{"label":"d"}])",
                  {"items:add", "items:change"},
                  "0,1,2,3,4,5,6,7,8,9"},
        PatchCase{"add_by_refid_of_present_item",
                  "ff 01 81 06 06",
                  "items",
                  R"([{"label":"a"},{"label":"b"},{"label":"c"}])",
                  {}},
        PatchCase{"delete_out_of_range",
                  "ff 01 40 09",
                  "items",
                  R"([{"label":"a"},{"label":"b"},{"label":"c"}])",
                  {}},
        // The whole list replaced: the old items count as removed and are
        // collected with their list.
        PatchCase{"list_replaced",
                  "c0 14 ff 14 80 00 15 ff 15 80 a1 7a",
                  "items",
                  R"([{"label":"z"}])",
                  {"items:remove", "items:change", "items:remove", "items:change", "items:remove",
                   "items:change", "items:replace", "items:add", "items:change"},
                  "0,2,3,4,8,20,21"}),
    [](const auto& info) { return std::string(info.param.name); });

// Map entries are addressed by an index; the key travels only with ADDs.
INSTANTIATE_TEST_SUITE_P(
    Maps, Patches,
    testing::Values(
        PatchCase{"add",
                  "ff 03 80 01 a2 70 32 09 ff 09 80 a2 70 32",
                  "things",
                  R"({"p1":{"label":"p1"},"p2":{"label":"p2"}})",
                  {"things:add", "things:change"},
                  "0,1,2,3,4,5,6,7,8,9"},
        PatchCase{"delete_by_index",
                  "ff 03 40 00",
                  "things",
                  "{}",
                  {"things:remove", "things:change"},
                  "0,1,2,3,4,5,6,7"},
        PatchCase{"delete_and_add",
                  "ff 03 c0 00 a2 70 31 09 ff 09 80 a1 4e",
                  "things",
                  R"({"p1":{"label":"N"}})",
                  {"things:remove", "things:add", "things:change"},
                  "0,1,2,3,4,5,6,7,9"},
        // After CLEAR the server hands out indexes from 0 again.
        PatchCase{"clear_then_add",
                  "ff 04 0a 80 00 a2 6b 33 a2 76 33",
                  "words",
                  R"({"k3":"v3"})",
                  {"words:remove", "words:change", "words:remove", "words:change", "words:add",
                   "words:change"}},
        PatchCase{"replace_at_known_index",
                  "ff 04 00 01 a2 56 32",
                  "words",
                  R"({"k1":"v1","k2":"V2"})",
                  {"words:change"}},
        PatchCase{"delete_unknown_index", "ff 04 40 07", "words", R"({"k1":"v1","k2":"v2"})", {}},
        PatchCase{"replace_unknown_index_is_read_and_dropped",
                  "ff 04 00 07 a1 78 80 02 a2 6b 33 a2 76 33",
                  "words",
                  R"({"k1":"v1","k2":"v2","k3":"v3"})",
                  {"words:add", "words:change"}},
        PatchCase{"set_keeps_insertion_order",
                  "ff 04 80 00 a2 6b 31 a2 76 39",
                  "words",
                  R"({"k1":"v9","k2":"v2"})",
                  {"words:add", "words:change"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RootFields, Patches,
    testing::Values(
        PatchCase{"set_then_delete", "85 07 45", "n", "null", {"n:replace", "n:replace"}},
        PatchCase{"same_value_is_no_change", "85 07 85 07", "n", "7", {"n:replace"}},
        PatchCase{"child_set",
                  "84 0a ff 0a 80 a1 72",
                  "child",
                  R"({"label":"r"})",
                  {"child:replace"},
                  "0,1,2,3,4,5,6,7,8,10"},
        PatchCase{"child_delete_unset", "44", "child", "null", {}},
        // The same list written again (a change already in a full state and
        // repeated by the next patch) still reads as a replace, as on the
        // server's own clients, and changes no count.
        PatchCase{"collection_written_again",
                  "80 01",
                  "items",
                  R"([{"label":"a"},{"label":"b"},{"label":"c"}])",
                  {"items:replace"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxState, ReplacedChildIsCollected) {
    patch("84 0a ff 0a 80 a1 72");
    EXPECT_EQ(patch("c4 0b ff 0b 80 a1 73"), Keys{"child:replace"});
    EXPECT_EQ(json("child"), R"({"label":"s"})");
    EXPECT_EQ(live(), "0,1,2,3,4,5,6,7,8,11");
}

// Removed items stay readable until garbage is collected after delivery.
TEST_F(BoxState, RemovedItemIsReadableUntilCollected) {
    std::vector<RootFieldChange> changes;
    ASSERT_TRUE(applier.apply(bytes_from_hex("ff 03 40 00"), &changes));
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].kind, RootFieldChange::Kind::Remove);
    EXPECT_EQ(changes[0].key.utf8(), "p1");
    ASSERT_NE(changes[0].previous.record(), nullptr);
    EXPECT_EQ(changes[0].previous.record()->field("label").utf8(), "p1");
    applier.collect_garbage();
    EXPECT_EQ(live(), "0,1,2,3,4,5,6,7");
}

// A ref placed by REPLACE is not counted; when its counted slot lets go the
// server's table drops it, but the instance lives while a slot points at it.
TEST_F(BoxState, InstanceOutlivesItsRefIdWhileASlotHoldsIt) {
    patch("ff 01 00 00 08");
    patch("ff 03 40 00");
    EXPECT_EQ(json("items"), R"([{"label":"p1"},{"label":"b"},{"label":"c"}])");
    EXPECT_EQ(live(), "0,1,2,3,4,5,6,7");
    EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size() + 1);
    patch("ff 01 40 00");
    EXPECT_EQ(json("items"), R"([{"label":"b"},{"label":"c"}])");
    EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size());
}

struct BadPatchCase {
    const char* name;
    const char* hex;
    ErrorCode code;
    const char* field;
    const char* json;
};

void PrintTo(const BadPatchCase& value, std::ostream* out) {
    *out << value.name;
}

class BadInput : public BoxState, public testing::WithParamInterface<BadPatchCase> {};

// Bad bytes give an error for the frame; what can be applied is applied.
TEST_P(BadInput, IsReportedAndNeverCrashes) {
    const BadPatchCase& c = GetParam();
    patch(c.hex);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, c.code) << "error: " << error;
    // Where the frame went wrong: inside it.
    ASSERT_TRUE(failure->offset.has_value()) << error;
    EXPECT_LE(*failure->offset, patch_size) << error;
    EXPECT_EQ(json(c.field), c.json);
    EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size());
}

INSTANTIATE_TEST_SUITE_P(
    Applier, BadInput,
    testing::Values(BadPatchCase{"truncated_value", "ff 01 80 03", ErrorCode::Truncated, "items",
                                 R"([{"label":"a"},{"label":"b"},{"label":"c"}])"},
                    BadPatchCase{"unknown_string_prefix", "ff 02 80 03 c1",
                                 ErrorCode::MalformedValue, "tags", R"(["t1","t2","t3"])"},
                    BadPatchCase{"unknown_number_tag", "ff 02 40 c1", ErrorCode::MalformedValue,
                                 "tags", R"(["t1","t2","t3"])"},
                    BadPatchCase{"unknown_refid_skips_to_known", "ff 63 80 a1 78 ff 02 80 03 a1 78",
                                 ErrorCode::StateInconsistent, "tags", R"(["t1","t2","t3","x"])"},
                    BadPatchCase{"field_not_in_type", "86 07 ff 02 80 03 a1 78",
                                 ErrorCode::StateInconsistent, "tags", R"(["t1","t2","t3","x"])"},
                    BadPatchCase{"root_as_child", "84 00 ff 02 80 03 a1 78",
                                 ErrorCode::StateInconsistent, "tags", R"(["t1","t2","t3","x"])"},
                    BadPatchCase{"collection_as_record", "84 02", ErrorCode::StateInconsistent,
                                 "child", "null"},
                    BadPatchCase{"record_as_collection", "80 05", ErrorCode::StateInconsistent,
                                 "items", R"([{"label":"a"},{"label":"b"},{"label":"c"}])"},
                    BadPatchCase{"position_far_out", "ff 02 80 ce 00 00 00 40 a1 78",
                                 ErrorCode::StateInconsistent, "tags", R"(["t1","t2","t3"])"},
                    BadPatchCase{"bad_refid_number", "ff c1", ErrorCode::MalformedValue, "tags",
                                 R"(["t1","t2","t3"])"},
                    // Without subtypes 0xd5 is an operation (DELETE_AND_ADD of field 21).
                    BadPatchCase{"type_marker_without_subtypes", "84 0a d5 03",
                                 ErrorCode::StateInconsistent, "child", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A uint32 as the tagged number "ce" with its four little-endian bytes.
std::string number(std::uint32_t value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = " ce";
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (value >> (8 * i)) & 0xff;
        text += ' ';
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xf];
    }
    return text;
}

// Each new instance costs the server three bytes; the table has a ceiling.
TEST_F(BoxState, InstancesBeyondTheCapAreRefused) {
    std::string hex = "ff 01";
    const std::uint32_t wanted = StateApplier::MAX_INSTANCES + 10;
    for (std::uint32_t i = 0; i < wanted; ++i) {
        hex += " 80" + number(3 + i) + number(100 + i);
    }
    patch(hex);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, ErrorCode::LimitExceeded) << error;
    EXPECT_EQ(applier.live_ref_ids().size(), StateApplier::MAX_INSTANCES);
    EXPECT_EQ(applier.root()->field("items").list()->size(), StateApplier::MAX_INSTANCES - 9 + 3);
}

// Gaps at the end of a list are holes until the segment ends. Their number is
// capped for the whole frame, not per operation: otherwise every few bytes
// could add another 65536 slots.
TEST_F(BoxState, ListGrowthIsCappedPerFrame) {
    std::string hex = "ff 02";
    std::uint32_t size = 3;
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t index = size + 65536;
        hex += " 80" + number(index) + " a1 78";
        size = index + 1;
    }
    // A long string after the operations: plenty of bytes left for each.
    hex += " ff 04 80 02 a2 6b 33 db" + number(70000).substr(3);
    for (int i = 0; i < 70000; ++i) {
        hex += " 79";
    }
    patch(hex);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, ErrorCode::StateInconsistent) << error;
    EXPECT_EQ(json("tags"), R"(["t1","t2","t3","x"])");
    EXPECT_EQ(applier.root()->field("words").map()->size(), 3U);
}

// Operations whose cost grows with a collection's length (closing holes when
// a segment ends, inserting at the front, finding a map entry, replacing a
// root collection, which reports every item as removed) share one budget per
// frame, so a few bytes repeated cannot keep the decoder busy for minutes.
TEST_F(BoxState, WorkPerFrameIsCapped) {
    // tags with 10003 strings; words with 5002 entries.
    std::string long_tags = "ff 02";
    for (std::uint32_t index = 3; index < 10003; ++index) {
        long_tags += " 80 cd" + number(index).substr(3, 6) + " a1 78";
    }
    std::string long_words = "ff 04";
    for (std::uint32_t index = 2; index < 5002; ++index) {
        const std::string two_bytes = number(index).substr(3, 6);
        long_words += " 80 cd" + two_bytes + " a2" + two_bytes + " a1 76";
    }
    // 4000 operations, alternating between two forms.
    const auto repeated = [](std::string_view even, std::string_view odd) {
        std::string hex;
        for (int i = 0; i < 4000; ++i) {
            hex += ' ';
            hex += i % 2 == 0 ? even : odd;
        }
        return hex;
    };
    const struct {
        const char* name;
        std::string hex;
    } cases[] = {
        {"holes closed per segment",
         long_tags + repeated("ff 02 40 00 ff 01", "ff 02 40 00 ff 01")},
        {"inserts at the front", long_tags + repeated("80 00 a1 78", "80 00 a1 79")},
        {"map entries found by key", long_words + repeated("00 00 a1 78", "00 00 a1 79")},
        {"root collection replaced", long_tags + repeated("ff 00 81 09", "81 02")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        applier.reset();
        SetUp();
        patch(c.hex);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->code, ErrorCode::LimitExceeded) << error;
        const StateList* tags = applier.root()->field("tags").list();
        ASSERT_NE(tags, nullptr);
        for (std::size_t i = 0; i < tags->size(); ++i) {
            ASSERT_TRUE(tags->at(i).is_string()) << "hole left at " << i;
        }
        EXPECT_EQ(applier.node_count(), applier.live_ref_ids().size());
    }
}

TEST_F(BoxState, IllFormedUtf8IsReplaced) {
    patch("ff 02 80 03 a2 ff 61 ff 04 80 02 a2 6b ff a1 76");
    EXPECT_EQ(error, "");
    EXPECT_EQ(json("tags"), "[\"t1\",\"t2\",\"t3\",\"\xef\xbf\xbd"
                            "a\"]");
    EXPECT_EQ(json("words"), "{\"k1\":\"v1\",\"k2\":\"v2\",\"k\xef\xbf\xbd\":\"v\"}");
}

class BoxWithSubtype : public BoxState {
protected:
    BoxWithSubtype() : BoxState(true) {}
};

TEST_F(BoxWithSubtype, TypeMarkerPicksTheSubtype) {
    EXPECT_EQ(patch("84 0a d5 02 ff 0a 80 a1 73 82 09"), Keys{"child:replace"});
    EXPECT_EQ(error, "");
    EXPECT_EQ(json("child"), R"({"label":"s","power":9})");
}

TEST_F(BoxWithSubtype, TypeMarkerOutsideTheHierarchyIsRefused) {
    patch("84 0a d5 00");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, ErrorCode::StateInconsistent) << error;
    EXPECT_EQ(json("child"), "null");
}

TEST(JsNumberText, WritesNumbersAsJavaScriptDoes) {
    EXPECT_EQ(js_number_text(0.0), "0");
    EXPECT_EQ(js_number_text(-0.0), "0");
    EXPECT_EQ(js_number_text(1280), "1280");
    EXPECT_EQ(js_number_text(-3), "-3");
    EXPECT_EQ(js_number_text(1700000000000.5), "1700000000000.5");
    EXPECT_EQ(js_number_text(double(0.1F)), "0.10000000149011612");
    EXPECT_EQ(js_number_text(1e21), "1e+21");
    EXPECT_EQ(js_number_text(123456789012345680000.0), "123456789012345680000");
    EXPECT_EQ(js_number_text(0.000001), "0.000001");
    EXPECT_EQ(js_number_text(1.5e-7), "1.5e-7");
    EXPECT_EQ(js_number_text(-2.5e-10), "-2.5e-10");
}

} // namespace
} // namespace room

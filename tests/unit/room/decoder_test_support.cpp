/*
 * Turns hex text into bytes, flattens change lists and id lists into strings that are easy to
 * compare, and supplies two type layouts for decoder tests. The declaration layout is built once
 * and shared by reference, while the type table is built anew on each call because the caller
 * picks its shape. The text helpers hold no state, so tests may call them in any order.
 */
#include "decoder_test_support.h"

#include <cctype>

namespace room::test {

std::vector<std::byte> bytes_from_hex(std::string_view hex) {
    std::vector<std::byte> bytes;
    // Holds the first digit of a byte until the second arrives; -1 means none is waiting, since 0
    // is itself a valid digit. For "0f", high becomes 0 and the next digit, 15, completes 0 * 16 +
    // 15 = 15.
    int high = -1;
    for (const char c : hex) {
        // Spaces may fall anywhere, even inside a pair, because high survives the skip. The cast
        // is needed because isspace is undefined for negative char values.
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        // Expects hex digits only, in either case: 'F' becomes 'f' - 'a' + 10 = 15.
        const int digit =
            std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::byte>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

std::vector<std::string> change_keys(const RecordType& root,
                                     const std::vector<RootFieldChange>& changes) {
    std::vector<std::string> keys;
    for (const RootFieldChange& change : changes) {
        // The index is resolved against root, so the changes must come from a record of that same
        // type. A replaced title reads "title:replace".
        std::string key = root.field(change.field_index).name + ":";
        switch (change.kind) {
        case RootFieldChange::Kind::Replace:
            key += "replace";
            break;
        case RootFieldChange::Kind::Add:
            key += "add";
            break;
        case RootFieldChange::Kind::Remove:
            key += "remove";
            break;
        case RootFieldChange::Kind::Change:
            key += "change";
            break;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

std::string join_ids(const std::vector<std::uint32_t>& ids) {
    std::string text;
    for (const std::uint32_t id : ids) {
        // No id prints as empty text, so an empty string here means the first id; an empty list
        // gives "".
        if (!text.empty()) {
            text += ",";
        }
        text += std::to_string(id);
    }
    return text;
}

namespace {

RecordTypeSet build_probe_declarations() {
    RecordTypeSet set;
    // These references and the element pointers taken from them below are used after further add
    // calls, so the code relies on the set keeping its records in place.
    RecordType& state = set.add("ProbeState");
    RecordType& item = set.add("Item");
    RecordType& player = set.add("Player");
    RecordType& pos = set.add("Pos");
    // Records pass element and leave primitive at its default, as items does; a list of plain
    // values passes a null element and names primitive, as tags does.
    const auto field = [](const char* name, WireType wire, const RecordType* element = nullptr,
                          WireType primitive = WireType::String) {
        return FieldType{name, wire, primitive, element};
    };
    item.add_field(field("label", WireType::String));
    item.add_field(field("qty", WireType::UInt8));
    player.add_field(field("name", WireType::String));
    player.add_field(field("x", WireType::Float32));
    player.add_field(field("y", WireType::Float32));
    player.add_field(field("dir", WireType::UInt8));
    player.add_field(field("ready", WireType::Boolean));
    pos.add_field(field("px", WireType::Float32));
    pos.add_field(field("py", WireType::Float32));
    state.add_field(field("title", WireType::String));
    state.add_field(field("small", WireType::UInt8));
    state.add_field(field("medium", WireType::UInt16));
    state.add_field(field("ratio", WireType::Float32));
    state.add_field(field("clock", WireType::Float64));
    state.add_field(field("flag", WireType::Boolean));
    state.add_field(field("num", WireType::Number));
    state.add_field(field("items", WireType::Array, &item));
    state.add_field(field("tags", WireType::Array, nullptr, WireType::String));
    state.add_field(field("players", WireType::Map, &player));
    state.add_field(field("pos", WireType::Ref, &pos));
    set.set_root(&state);
    return set;
}

} // namespace

const RecordTypeSet& probe_declarations() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const RecordTypeSet set = build_probe_declarations();
    return set;
}

TypeTable box_types(bool with_subtype) {
    using Field = TypeDescription::Field;
    // The number in a Field is the id of the type it refers to: 1.0 for Item, -1.0 where the
    // elements are primitives, and empty for a plain value.
    std::vector<TypeDescription> descriptions{
        {0,
         std::nullopt,
         {Field{"items", "array", 1.0}, Field{"tags", "array:string", -1.0},
          Field{"things", "map", 1.0}, Field{"words", "map:string", -1.0},
          Field{"child", "ref", 1.0}, Field{"n", "uint8", {}}}},
        {1, std::nullopt, {Field{"label", "string", {}}, Field{"qty", "uint8", {}}}},
    };
    if (with_subtype) {
        // Type 2 has type 1 as its parent and lists only the field it adds; label and qty come
        // from Item.
        descriptions.push_back({2, 1, {Field{"power", "uint8", {}}}});
    }
    auto table = TypeTable::build(descriptions, 0, {{0, "Box"}, {1, "Item"}, {2, "Special"}});
    return std::move(*table);
}

} // namespace room::test

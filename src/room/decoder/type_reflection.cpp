/*
 * Turns the type description from a server's handshake into a TypeTable, and refuses it if it does
 * not cover the record types the client was built with. The description arrives as ordinary state,
 * decoded with the fixed table from reflection_layout(). types_from_reflection copies that tree
 * into plain descriptions, builds a table, walks it alongside the client's root type, and builds
 * it again with the client's type names. Unreadable descriptions and readable ones that differ
 * from the client get different error codes.
 */
#include "room/decoder/type_reflection.h"

#include "room/decoder/text_format.h"

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace room {

namespace {

DecodeError invalid_reflection(const std::string& text) {
    return make_error(ErrorCode::TypeDescriptionInvalid, QString::fromStdString(text));
}

// The server's types differ from the ones this client was built with.
DecodeError mismatch(const std::string& text) {
    return make_error(ErrorCode::StateTypesMismatch, QString::fromStdString(text));
}

// Field positions in the reflection layout.
constexpr std::size_t TYPES = 0;
constexpr std::size_t ROOT_TYPE = 1;
constexpr std::size_t TYPE_ID = 0;
constexpr std::size_t TYPE_EXTENDS_ID = 1;
constexpr std::size_t TYPE_FIELDS = 2;
constexpr std::size_t FIELD_NAME = 0;
constexpr std::size_t FIELD_TYPE = 1;
constexpr std::size_t FIELD_REFERENCED_TYPE = 2;

// Describes the description format itself: type 0 is the root, type 1 a type and type 2 a field of
// a type. The last value of a Field is the id of the type it refers to, so `types` with 1.0 is an
// array of type 1 and `fields` with 2.0 an array of type 2. The order of the fields must agree
// with the position constants above, because the readers look them up by index.
TypeTable build_layout() {
    using Field = TypeDescription::Field;
    const std::vector<TypeDescription> descriptions{
        {0, std::nullopt, {Field{"types", "array", 1.0}, Field{"rootType", "number", {}}}},
        {1,
         std::nullopt,
         {Field{"id", "number", {}}, Field{"extendsId", "number", {}},
          Field{"fields", "array", 2.0}}},
        {2,
         std::nullopt,
         {Field{"name", "string", {}}, Field{"type", "string", {}},
          Field{"referencedType", "number", {}}}},
    };
    auto table = TypeTable::build(
        descriptions, 0, {{0, "Reflection"}, {1, "ReflectionType"}, {2, "ReflectionField"}});
    // The input is constant, so the result depends on this code alone and not on what a server
    // sends.
    Q_ASSERT(table.has_value());
    return std::move(*table);
}

// Gives a type id only for a Number without a fraction in 0..MAX_TYPE_ID: 2.0 becomes 2, while
// 2.5, -1.0 and a string give nullopt.
std::optional<std::uint32_t> whole_number(const StateValue& value) {
    if (value.kind() != StateValue::Kind::Number) {
        return std::nullopt;
    }
    const double number = value.to_number();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // range must be checked before the cast below, since converting a double that does not fit is
    // undefined.
    if (!(number >= 0.0 && number <= double(TypeTable::MAX_TYPE_ID)) ||
        std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

// Checks the shape of each entry and stops at the first bad one. Duplicate ids and unknown type
// names are not looked at here.
std::expected<std::vector<TypeDescription>, DecodeError>
read_descriptions(const StateRecord& reflection) {
    std::vector<TypeDescription> descriptions;
    const StateList* types = reflection.field(TYPES).list();
    if (types == nullptr || types->size() == 0) {
        return std::unexpected(invalid_reflection("the handshake describes no types"));
    }
    for (std::size_t i = 0; i < types->size(); ++i) {
        const StateRecord* type = types->at(i).record();
        if (type == nullptr) {
            return std::unexpected(invalid_reflection(format_text("type entry {} is empty", i)));
        }
        TypeDescription description;
        const auto id = whole_number(type->field(TYPE_ID));
        if (!id) {
            return std::unexpected(
                invalid_reflection(format_text("type entry {} has no valid id", i)));
        }
        description.id = *id;
        // Having no parent is fine, but a parent that is present and not a valid id fails the
        // whole handshake instead of counting as absent.
        if (!type->field(TYPE_EXTENDS_ID).is_none()) {
            const auto parent = whole_number(type->field(TYPE_EXTENDS_ID));
            if (!parent) {
                return std::unexpected(
                    invalid_reflection(format_text("type {} extends an invalid type id", *id)));
            }
            description.extends_id = *parent;
        }
        // A missing or empty list is accepted and gives a type without fields of its own.
        if (const StateList* fields = type->field(TYPE_FIELDS).list()) {
            for (std::size_t f = 0; f < fields->size(); ++f) {
                const StateRecord* field = fields->at(f).record();
                if (field == nullptr || !field->field(FIELD_NAME).is_string() ||
                    !field->field(FIELD_TYPE).is_string()) {
                    return std::unexpected(invalid_reflection(
                        format_text("field entry {} of type {} lacks a name or a type", f, *id)));
                }
                TypeDescription::Field entry;
                entry.name = field->field(FIELD_NAME).utf8();
                entry.type = field->field(FIELD_TYPE).utf8();
                const StateValue& referenced = field->field(FIELD_REFERENCED_TYPE);
                // Passed on as the raw number, without the whole_number test; a value of another
                // kind leaves the reference unset.
                if (referenced.kind() == StateValue::Kind::Number) {
                    entry.referenced_type = referenced.to_number();
                }
                description.fields.push_back(std::move(entry));
            }
        }
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

// For error texts. A `record` of zero or more is a server type id that must be in the table, and a
// negative one means the items are primitives.
std::string describe_items(const ValueType& type, const TypeTable& table) {
    if (type.record >= 0) {
        return format_text("records of {}", table.find(std::uint32_t(type.record))->record->name());
    }
    return std::string(wire_type_name(type.item_primitive));
}

std::string describe_expected_items(const FieldType& field) {
    if (field.element_record != nullptr) {
        return format_text("records of {}", field.element_record->name());
    }
    return std::string(wire_type_name(field.element_primitive));
}

// Walks the client's types from the root alongside the server's; fills
// `names` with the server type ids it matched.
std::expected<void, DecodeError>
check_types(const TypeTable& table, const RecordType& expected_root,
            std::vector<std::pair<std::uint32_t, std::string>>& names) {
    std::vector<std::pair<std::uint32_t, const RecordType*>> work{
        {table.root_id(), &expected_root}};
    // Record types can refer to themselves or to each other, and without this set such a cycle
    // would keep the walk going forever. The key is the pair, so a server type that is matched
    // with two client types is checked against both.
    std::set<std::pair<std::uint32_t, const RecordType*>> seen;
    while (!work.empty()) {
        const auto [server_id, expected] = work.back();
        work.pop_back();
        if (!seen.insert({server_id, expected}).second) {
            continue;
        }
        // Added before the fields are compared, so `names` is only meaningful when the whole walk
        // succeeds.
        names.emplace_back(server_id, expected->name());
        const TypeTable::Type& server = *table.find(server_id);
        // The client's field count drives the loop. With 3 client fields and 5 on the server,
        // indexes 3 and 4 are not looked at; with 5 and 3, the check fails at index 3.
        for (std::size_t i = 0; i < expected->field_count(); ++i) {
            const FieldType& want = expected->field(i);
            const std::string where =
                format_text("{}.{} (field {})", expected->name(), want.name, i);
            if (i >= server.fields.size()) {
                return std::unexpected(mismatch(format_text("{} is missing on the server", where)));
            }
            const std::string& server_name = server.record->field(i).name;
            if (server_name != want.name) {
                return std::unexpected(
                    mismatch(format_text("{} is named \"{}\" on the server", where, server_name)));
            }
            const ValueType& got = server.fields[i];
            if (got.wire != want.wire) {
                return std::unexpected(
                    mismatch(format_text("{} is {} on the server, expected {}", where,
                                         wire_type_name(got.wire), wire_type_name(want.wire))));
            }
            if (is_primitive(want.wire)) {
                continue;
            }
            // The record behind a reference is compared later, when its pair comes off the work
            // list.
            if (want.wire == WireType::Ref) {
                work.emplace_back(std::uint32_t(got.record), want.element_record);
                continue;
            }
            // Compares only the kind of the items: a client list of records fails against a server
            // list of strings, whose `record` is negative. Two lists of records pass here even if
            // the records differ, which the pair queued below then finds out.
            const bool item_matches =
                want.element_record != nullptr
                    ? got.record >= 0
                    : got.record < 0 && got.item_primitive == want.element_primitive;
            if (!item_matches) {
                return std::unexpected(mismatch(
                    format_text("{} holds {} on the server, expected {}", where,
                                describe_items(got, table), describe_expected_items(want))));
            }
            if (want.element_record != nullptr) {
                work.emplace_back(std::uint32_t(got.record), want.element_record);
            }
        }
    }
    return {};
}

} // namespace

// Built on the first call and kept until the program ends, so an applier can hold a reference to
// it.
const TypeTable& reflection_layout() {
    static const TypeTable layout = build_layout();
    return layout;
}

std::expected<TypeTable, DecodeError> types_from_reflection(const StateRecord& reflection,
                                                            const RecordType& expected_root) {
    auto descriptions = read_descriptions(reflection);
    if (!descriptions) {
        return std::unexpected(descriptions.error());
    }
    // Type 0 is the root when the handshake names none.
    std::uint32_t root_id = 0;
    if (!reflection.field(ROOT_TYPE).is_none()) {
        const auto id = whole_number(reflection.field(ROOT_TYPE));
        if (!id) {
            return std::unexpected(invalid_reflection("the handshake names an invalid root type"));
        }
        root_id = *id;
    }
    // The descriptions carry ids but no type names, and the names are only known once the check
    // has matched ids to client types. So this first table serves the check, and the one returned
    // is built from the same descriptions plus the matched names.
    auto unnamed = TypeTable::build(*descriptions, root_id);
    if (!unnamed) {
        return std::unexpected(unnamed.error());
    }
    std::vector<std::pair<std::uint32_t, std::string>> names;
    if (auto checked = check_types(*unnamed, expected_root, names); !checked) {
        return std::unexpected(checked.error());
    }
    return TypeTable::build(*descriptions, root_id, names);
}

} // namespace room

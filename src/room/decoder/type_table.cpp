/*
 * Turns a server's type descriptions into a finished table, or into a TypeDescriptionInvalid error
 * at the first thing that does not fit. build() first indexes the descriptions by id, then creates
 * an empty record for every described type, and only then flattens the fields, because a field may
 * refer to a type that comes later or to its own type. Each field is written twice, as a FieldType
 * in the type's record and as a ValueType in the table, under the same index. Parent links are
 * checked while the chains are walked, and is_same_or_subtype() later climbs those stored links.
 */
#include "room/decoder/type_table.h"

#include "room/decoder/text_format.h"

#include <QString>

#include <algorithm>
#include <string_view>

namespace room {

namespace {

DecodeError invalid_type_table(const std::string& text) {
    return make_error(ErrorCode::TypeDescriptionInvalid, QString::fromStdString(text));
}

// The primitive names of the reflection, including the two BigInt spellings
// that travel exactly like int64/uint64.
std::optional<WireType> primitive_from_name(std::string_view name) {
    if (name == "bigint64") {
        return WireType::Int64;
    }
    if (name == "biguint64") {
        return WireType::UInt64;
    }
    // A name may resolve to a wire type that is not primitive. Such a result is dropped here, so
    // build() handles references and collections in its own branches and refuses them as item
    // types.
    const auto type = wire_type_from_name(name);
    if (type && is_primitive(*type)) {
        return type;
    }
    return std::nullopt;
}

std::string type_label(std::uint32_t id) {
    return format_text("type {}", id);
}

} // namespace

std::expected<TypeTable, DecodeError>
TypeTable::build(const std::vector<TypeDescription>& descriptions, std::uint32_t root_id,
                 const std::vector<std::pair<std::uint32_t, std::string>>& names) {
    TypeTable table;
    // Points into `descriptions`, so it is usable only during this call. Ids may have gaps: with
    // types 0 and 2 the vector has three slots and slot 1 stays null.
    std::vector<const TypeDescription*> by_id;
    for (const TypeDescription& description : descriptions) {
        // Must come before the resize below, which grows the index to the id plus one. With the
        // limit in force there are at most 4096 slots.
        if (description.id > MAX_TYPE_ID) {
            return std::unexpected(
                invalid_type_table(format_text("type id {} is out of range", description.id)));
        }
        if (by_id.size() <= description.id) {
            by_id.resize(description.id + 1, nullptr);
        }
        if (by_id[description.id] != nullptr) {
            return std::unexpected(
                invalid_type_table(format_text("type id {} is described twice", description.id)));
        }
        by_id[description.id] = &description;
    }
    // Also catches an empty description list, since no root id is then in range. root_type()
    // dereferences the result of find() without a check and relies on this one.
    if (root_id >= by_id.size() || by_id[root_id] == nullptr) {
        return std::unexpected(invalid_type_table(
            format_text("the root type {} is not among the described types", root_id)));
    }

    table._types.resize(by_id.size());
    std::vector<RecordType*> records(by_id.size(), nullptr);
    for (std::uint32_t id = 0; id < by_id.size(); ++id) {
        if (by_id[id] == nullptr) {
            continue;
        }
        std::string name = type_label(id);
        // If `names` gives the same id twice, the first entry wins. Entries for ids that are not
        // described are ignored.
        for (const auto& [named_id, given] : names) {
            if (named_id == id) {
                name = given;
                break;
            }
        }
        // The address is kept in the table and later in the fields of other records, so the set
        // must leave its records in place when more are added and when the finished table is moved
        // out.
        records[id] = &table._records.add(std::move(name));
        table._types[id].record = records[id];
    }

    for (std::uint32_t id = 0; id < by_id.size(); ++id) {
        if (by_id[id] == nullptr) {
            continue;
        }
        // The chain from this type up to its outermost parent, reversed
        // below (appending keeps the walk linear in the chain's length).
        std::vector<const TypeDescription*> chain;
        const TypeDescription* current = by_id[id];
        while (current != nullptr) {
            // A chain without a loop cannot hold more links than there are slots. If types 0 and 1
            // extend each other, the limit is 2: three links are pushed and the next round fails.
            // The error names the type the walk began at, which may lie outside the loop itself.
            if (chain.size() > by_id.size()) {
                return std::unexpected(
                    invalid_type_table(format_text("{} extends itself", type_label(id))));
            }
            chain.push_back(current);
            if (!current->extends_id) {
                break;
            }
            const std::uint32_t parent = *current->extends_id;
            if (parent >= by_id.size() || by_id[parent] == nullptr) {
                return std::unexpected(
                    invalid_type_table(format_text("{} extends {}, which is not described",
                                                   type_label(current->id), type_label(parent))));
            }
            current = by_id[parent];
        }
        // Puts the outermost parent first, which fixes the field indexes. If type 0 has fields a
        // and b, and type 2 extends it with c, type 2 gets a at 0, b at 1 and c at 2.
        std::reverse(chain.begin(), chain.end());
        Type& type = table._types[id];
        // Only the direct parent is stored; without one the value stays -1. The walk above has
        // already proved that the parent is described.
        if (by_id[id]->extends_id) {
            type.parent = static_cast<std::int32_t>(*by_id[id]->extends_id);
        }
        for (const TypeDescription* link : chain) {
            for (const TypeDescription::Field& field : link->fields) {
                // Counts inherited fields too. The test runs before the field is added, so 64
                // fields pass and a 65th is refused.
                if (type.fields.size() == MAX_FIELDS) {
                    return std::unexpected(invalid_type_table(
                        format_text("{} has more than {} fields", type_label(id), MAX_FIELDS)));
                }
                const auto unknown_reference = [&] {
                    return invalid_type_table(
                        format_text("field \"{}\" of {} refers to an undescribed type", field.name,
                                    type_label(id)));
                };
                // The id arrives as a double, so it must be a whole number naming a described
                // type. The range test comes first because it makes the cast and the index valid.
                // The last test refuses fractions: 2.5 is cut to 2, and 2.0 differs from 2.5.
                const auto referenced = [&]() -> std::optional<std::int32_t> {
                    if (!field.referenced_type) {
                        return std::nullopt;
                    }
                    const double value = *field.referenced_type;
                    // Written so that NaN fails too.
                    if (!(value >= 0.0 && value < double(by_id.size())) ||
                        by_id[static_cast<std::size_t>(value)] == nullptr ||
                        double(static_cast<std::size_t>(value)) != value) {
                        return std::nullopt;
                    }
                    return static_cast<std::int32_t>(value);
                };
                ValueType value_type;
                FieldType record_field;
                record_field.name = field.name;
                const std::string_view spelled = field.type;
                const std::size_t colon = spelled.find(':');
                const std::string_view kind = spelled.substr(0, colon);
                // Without a colon, `kind` is the whole spelling. "array:bigint64" splits into the
                // kind "array" and the item type Int64, while a "ref" with a suffix matches no
                // branch and is refused at the end.
                if (const auto primitive = primitive_from_name(spelled)) {
                    value_type.wire = *primitive;
                } else if (kind == "ref" && colon == std::string_view::npos) {
                    const auto target = referenced();
                    if (!target) {
                        return std::unexpected(unknown_reference());
                    }
                    value_type.wire = WireType::Ref;
                    value_type.record = *target;
                } else if (kind == "array" || kind == "map") {
                    value_type.wire = kind == "array" ? WireType::Array : WireType::Map;
                    // With a suffix the items are primitives, `record` stays -1 and any referenced
                    // type is ignored. Without one the items are records, and the reference is
                    // required.
                    if (colon != std::string_view::npos) {
                        const auto item = primitive_from_name(spelled.substr(colon + 1));
                        if (!item) {
                            return std::unexpected(invalid_type_table(format_text(
                                "field \"{}\" of {} has the unknown item type \"{}\"", field.name,
                                type_label(id), spelled.substr(colon + 1))));
                        }
                        value_type.item_primitive = *item;
                    } else {
                        const auto target = referenced();
                        if (!target) {
                            return std::unexpected(unknown_reference());
                        }
                        value_type.record = *target;
                    }
                } else {
                    return std::unexpected(invalid_type_table(
                        format_text("field \"{}\" of {} has the type \"{}\", which this "
                                    "client does not decode",
                                    field.name, type_label(id), spelled)));
                }
                record_field.wire = value_type.wire;
                record_field.element_primitive = value_type.item_primitive;
                // The record pointed to may still have no fields at this point; the pointer is
                // enough, as its own turn in the outer loop fills it.
                if (value_type.record >= 0) {
                    record_field.element_record = records[std::size_t(value_type.record)];
                }
                // Both lists must grow together, because one field index is used for the record
                // and for the encoding.
                records[id]->add_field(std::move(record_field));
                type.fields.push_back(value_type);
            }
        }
    }
    // Each type marks only its direct parent, which is enough: if 2 extends 1 and 1 extends 0,
    // type 2 marks 1 and type 1 marks 0.
    for (std::uint32_t id = 0; id < table._types.size(); ++id) {
        if (table._types[id].parent >= 0) {
            table._types[std::size_t(table._types[id].parent)].has_subtypes = true;
        }
    }
    table._root_id = root_id;
    table._records.set_root(records[root_id]);
    return table;
}

// Climbs from `type` through its parents until it meets `base`. A type counts as its own subtype,
// and since equality is tested before the lookup, two equal ids give true even if the table does
// not hold them. Otherwise an unknown id gives false.
bool TypeTable::is_same_or_subtype(std::uint32_t type, std::uint32_t base) const {
    // Bounded by the number of types, so a malformed chain cannot loop.
    for (std::size_t steps = 0; steps <= _types.size(); ++steps) {
        if (type == base) {
            return true;
        }
        const Type* info = find(type);
        if (info == nullptr || info->parent < 0) {
            return false;
        }
        type = static_cast<std::uint32_t>(info->parent);
    }
    return false;
}

} // namespace room

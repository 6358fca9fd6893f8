/*
 * Writes a state tree as compact JSON text. The two public entry points start a recursion in which
 * write_value() handles plain values and passes nodes to write_node(), which calls back for each
 * child. One Budget is shared by the whole walk and, with the depth limit, bounds the work;
 * numbers are spelled as JavaScript would spell them.
 */
#include "room/state/state_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace room {

namespace {

// Bytes from 0x20 up, including UTF-8 sequences, are copied unchanged; nothing here validates
// them.
void write_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.push_back(HEX[byte >> 4]);
                out.push_back(HEX[byte & 0xf]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// Counts records, lists and maps, not plain values, so a long list of numbers costs one node.
struct Budget {
    std::size_t nodes_left = STATE_JSON_MAX_NODES;
};

void write_value(std::string& out, const StateValue& value, int depth, Budget& budget);

void write_node(std::string& out, const StateNode& node, int depth, Budget& budget) {
    // Past either limit the node becomes null, which keeps the surrounding JSON well formed. A
    // node reached twice is charged twice.
    if (depth > STATE_JSON_MAX_DEPTH || budget.nodes_left == 0) {
        out.append("null");
        return;
    }
    --budget.nodes_left;
    switch (node.kind()) {
    case StateNode::Kind::Record: {
        const auto& record = static_cast<const StateRecord&>(node);
        out.push_back('{');
        // An index test would not do for the comma, because field 0 may be absent and skipped.
        bool first = true;
        for (std::size_t i = 0; i < record.type().field_count(); ++i) {
            const StateValue& field = record.field(i);
            if (field.is_none()) {
                continue;
            }
            if (!first) {
                out.push_back(',');
            }
            first = false;
            write_string(out, record.type().field(i).name);
            out.push_back(':');
            write_value(out, field, depth + 1, budget);
        }
        out.push_back('}');
        break;
    }
    case StateNode::Kind::List: {
        const auto& list = static_cast<const StateList&>(node);
        out.push_back('[');
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
            }
            // Unlike an absent record field, an empty element is written as null, so later
            // elements keep their positions.
            write_value(out, list.at(i), depth + 1, budget);
        }
        out.push_back(']');
        break;
    }
    case StateNode::Kind::Map: {
        const auto& map = static_cast<const StateMap&>(node);
        out.push_back('{');
        bool first = true;
        for (const StateMap::Entry& entry : map.entries()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            write_string(out, entry.key);
            out.push_back(':');
            write_value(out, entry.value, depth + 1, budget);
        }
        out.push_back('}');
        break;
    }
    }
}

void write_value(std::string& out, const StateValue& value, int depth, Budget& budget) {
    switch (value.kind()) {
    case StateValue::Kind::None:
        out.append("null");
        break;
    case StateValue::Kind::Boolean:
        out.append(value.to_bool() ? "true" : "false");
        break;
    case StateValue::Kind::Number:
        // JSON has no spelling for NaN or infinity.
        if (std::isfinite(value.to_number())) {
            out.append(js_number_text(value.to_number()));
        } else {
            out.append("null");
        }
        break;
    case StateValue::Kind::String:
        write_string(out, value.utf8());
        break;
    case StateValue::Kind::Node:
        write_node(out, *value.node_ptr(), depth, budget);
        break;
    }
}

} // namespace

std::string js_number_text(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Also catches -0.0, which compares equal to zero and so loses its sign, as in JavaScript.
    if (value == 0.0) {
        return "0";
    }
    std::string out;
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    // The shortest digits that read back as the same double, then placed the
    // way ECMAScript's Number::toString places them.
    char buffer[64];
    // Without a precision argument to_chars gives the shortest exact form, at most 17 digits plus
    // exponent, so the buffer is ample. 150 comes out as 1.5e+02.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    const std::size_t e_at = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e_at)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    const int exponent = std::atoi(std::string(text.substr(e_at + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    // The decimal point belongs after the first n digits. For 150 the digits are "15", k is 2 and
    // n is 3.
    const int n = exponent + 1;
    // Whole numbers, padded with zeros: "15" with n = 3 gives 150.
    if (k <= n && n <= 21) {
        out.append(digits);
        out.append(std::size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: "125" with n = 2 gives 12.5.
        out.append(digits.substr(0, std::size_t(n)));
        out.push_back('.');
        out.append(digits.substr(std::size_t(n)));
    } else if (-6 < n && n <= 0) {
        // Small fractions: "15" with n = -3 gives 0.00015.
        out.append("0.");
        out.append(std::size_t(-n), '0');
        out.append(digits);
    } else {
        // Everything else takes exponent form: 1e21 has n = 22 and gives 1e+21, and 1e-7 has n =
        // -6 and gives 1e-7.
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out.append(digits.substr(1));
        }
        out.push_back('e');
        out.push_back(n - 1 >= 0 ? '+' : '-');
        out.append(std::to_string(std::abs(n - 1)));
    }
    return out;
}

// Each call starts with a full budget at depth 0.
std::string state_to_json(const StateValue& value) {
    std::string out;
    Budget budget;
    write_value(out, value, 0, budget);
    return out;
}

// Takes a record directly, without wrapping it in a StateValue first.
std::string state_to_json(const StateRecord& record) {
    std::string out;
    Budget budget;
    write_node(out, record, 0, budget);
    return out;
}

} // namespace room

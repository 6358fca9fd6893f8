// Feeds arbitrary bytes to the check that stands before the TOML parser and,
// when the check admits them, to the parser itself, as the client reads its
// configuration files. The parser must never crash on admitted text, and the
// check must never count low: the tables and arrays the parser builds nest
// no deeper than the check's bound.
#include "settings/config_limits.h"

#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How deep the parsed document really nests (the root's values are at 1),
// walked without recursion.
int nesting_of(const toml::table& root) {
    int deepest = 0;
    std::vector<std::pair<const toml::node*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const toml::table* table = node->as_table()) {
            for (const auto& [key, child] : *table) {
                pending.emplace_back(&child, depth + 1);
            }
        } else if (const toml::array* array = node->as_array()) {
            for (const toml::node& child : *array) {
                pending.emplace_back(&child, depth + 1);
            }
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!settings::ConfigLimits::admits(text)) {
        return 0;
    }
    toml::table parsed;
    try {
        parsed = toml::parse(text);
    } catch (const toml::parse_error&) {
        return 0;
    }
    if (nesting_of(parsed) > settings::ConfigLimits::nesting_bound(text)) {
        std::abort();
    }
    return 0;
}

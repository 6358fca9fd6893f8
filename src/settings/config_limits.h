#pragma once

#include <cstddef>
#include <string_view>

namespace settings {

// What a configuration file may hold before it is handed to the TOML parser.
// The parser builds one nested table per part of a dotted key or table
// header and frees them recursively, so a small file with a key of tens of
// thousands of parts overflows the stack: it would end the program at every
// start until the file is removed by hand. The client's own files are a few
// hundred bytes with two levels of nesting, so a file past these bounds is
// taken for damaged and goes the way of any unreadable file (empty store,
// backup before the next save).
class ConfigLimits {
public:
    // A thousand times what the client writes, leaving room for keys it does
    // not know; reading stops one byte past it.
    static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;
    // Counted as nesting_bound counts it, which gives the client's own files 3.
    static constexpr int MAX_NESTING = 32;

    // Whether the text is small enough and nested shallowly enough to parse.
    [[nodiscard]] static bool admits(std::string_view text);

    // An upper bound of how deeply the text nests tables and arrays, found
    // without parsing: each part of a key counts one level, each part of a
    // table header two (it may name an array of tables, whose element is a
    // table of its own), each array and inline table one more. Strings and
    // comments are skipped the way the parser skips them, so dots inside them
    // count for nothing; text the parser would refuse may count high, never
    // low. The count stops once it passes stop_above, so the work and memory
    // it takes stay bounded by that, whatever the text.
    [[nodiscard]] static int nesting_bound(std::string_view text, int stop_above = MAX_NESTING);
};

} // namespace settings

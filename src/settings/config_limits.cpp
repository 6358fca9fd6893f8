#include "settings/config_limits.h"

#include <algorithm>
#include <vector>

namespace settings {
namespace {

// One pass over TOML text that follows only what nests: keys (with their
// dotted parts), table headers, arrays and inline tables. It never fails: on
// text that is not TOML it still ends, at worst counting too high.
class NestingScanner {
public:
    NestingScanner(std::string_view text, int stop_above) : _text(text), _stop_above(stop_above) {}

    int run() {
        while (_pos < _text.size() && _deepest <= _stop_above) {
            switch (_mode) {
            case Mode::LineStart:
                at_line_start();
                break;
            case Mode::Key:
                in_key();
                break;
            case Mode::Value:
                in_value();
                break;
            }
        }
        return _deepest;
    }

private:
    // Where the scanner stands: before a top-level statement, inside a key
    // (up to its '='), or inside a value (or the rest of a header's line).
    enum class Mode { LineStart, Key, Value };

    // An open array or inline table. For an array, depth is that of its
    // elements; for an inline table, its own, which its keys count from.
    struct Container {
        char kind;
        int depth;
    };

    [[nodiscard]] char at(std::size_t index) const {
        return index < _text.size() ? _text[index] : '\0';
    }

    void reach(int depth) { _deepest = std::max(_deepest, depth); }

    void start_key(int base) {
        _mode = Mode::Key;
        _key_base = base;
        _key_parts = 1;
    }

    void at_line_start() {
        const char c = at(_pos);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++_pos;
        } else if (c == '#') {
            skip_comment();
        } else if (c == '[') {
            read_header();
        } else {
            start_key(_header_depth);
        }
    }

    void in_key() {
        const char c = at(_pos);
        if (c == '"' || c == '\'') {
            skip_string();
        } else if (c == '.') {
            // Capped, so that no length of key can overflow the count.
            _key_parts = std::min(_key_parts + 1, _stop_above + 1);
            ++_pos;
        } else if (c == '=') {
            _value_depth = _key_base + _key_parts;
            reach(_value_depth);
            _mode = Mode::Value;
            ++_pos;
        } else if (c == '}') {
            close_container();
        } else if (c == '#') {
            skip_comment();
        } else if (c == '\n' && _open.empty()) {
            // A key without a value: the parser refuses the file here.
            _mode = Mode::LineStart;
            ++_pos;
        } else {
            ++_pos;
        }
    }

    void in_value() {
        const char c = at(_pos);
        switch (c) {
        case '"':
        case '\'':
            skip_string();
            return;
        case '#':
            skip_comment();
            return;
        case '[':
            _value_depth += 1;
            reach(_value_depth);
            _open.push_back({'[', _value_depth});
            break;
        case '{':
            _open.push_back({'{', _value_depth});
            start_key(_value_depth);
            break;
        case ',':
            if (!_open.empty()) {
                if (_open.back().kind == '{') {
                    start_key(_open.back().depth);
                } else {
                    _value_depth = _open.back().depth;
                }
            }
            break;
        case ']':
        case '}':
            close_container();
            return;
        case '\n':
            if (_open.empty()) {
                _mode = Mode::LineStart;
            }
            break;
        default:
            break;
        }
        ++_pos;
    }

    void close_container() {
        ++_pos;
        if (!_open.empty()) {
            _open.pop_back();
        }
        _mode = Mode::Value;
        _value_depth = _open.empty() ? 0 : _open.back().depth;
    }

    void read_header() {
        // "[" or "[["; the parts are counted up to the closing bracket.
        ++_pos;
        int parts = 1;
        while (_pos < _text.size() && at(_pos) != ']' && at(_pos) != '\n') {
            const char c = at(_pos);
            if (c == '"' || c == '\'') {
                skip_string();
                continue;
            }
            if (c == '.') {
                parts = std::min(parts + 1, _stop_above + 1);
            }
            ++_pos;
        }
        _header_depth = 2 * parts;
        reach(_header_depth);
        // The rest of the line holds the closing brackets and perhaps a
        // comment; as a value it needs no other rule.
        _mode = Mode::Value;
        _value_depth = 0;
    }

    void skip_comment() {
        while (_pos < _text.size() && at(_pos) != '\n') {
            ++_pos;
        }
    }

    // Skips a string whose opening quote is at _pos as the parser reads it:
    // basic strings ("...") know backslash escapes, literal ones ('...') do
    // not; a one-line string ends at the latest at its line's end; a
    // multi-line one ends at three quotes, which up to two more quotes of its
    // own may precede, so the whole run of quotes closes it.
    void skip_string() {
        const char quote = at(_pos);
        const bool basic = quote == '"';
        if (at(_pos + 1) == quote && at(_pos + 2) == quote) {
            _pos += 3;
            while (_pos < _text.size()) {
                const char c = at(_pos);
                if (basic && c == '\\') {
                    _pos += 2;
                    continue;
                }
                if (c != quote) {
                    ++_pos;
                    continue;
                }
                std::size_t run = 0;
                while (at(_pos + run) == quote) {
                    ++run;
                }
                _pos += run;
                if (run >= 3) {
                    return;
                }
            }
            return;
        }
        ++_pos;
        while (_pos < _text.size()) {
            const char c = at(_pos);
            if (c == '\n') {
                return;
            }
            if (basic && c == '\\') {
                _pos += at(_pos + 1) == '\n' ? 1 : 2;
                continue;
            }
            ++_pos;
            if (c == quote) {
                return;
            }
        }
    }

    std::string_view _text;
    int _stop_above;
    std::size_t _pos = 0;
    int _deepest = 0;
    Mode _mode = Mode::LineStart;
    int _header_depth = 0;
    int _key_base = 0;
    int _key_parts = 0;
    int _value_depth = 0;
    std::vector<Container> _open;
};

} // namespace

bool ConfigLimits::admits(std::string_view text) {
    return text.size() <= MAX_FILE_BYTES && nesting_bound(text) <= MAX_NESTING;
}

int ConfigLimits::nesting_bound(std::string_view text, int stop_above) {
    return NestingScanner(text, stop_above).run();
}

} // namespace settings

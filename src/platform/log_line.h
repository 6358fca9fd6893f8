#pragma once

#include <QString>

namespace platform {

// Writes one plain line to the installed Log (see log.h); without one the
// line goes nowhere. The line goes out as terminal_safe_line makes it, so no
// caller can forget that a log line may carry what a server or another
// player sent.
void log_line(const QString& line);

// The most characters (code points) of a line that are written; the rest is
// replaced by a note of how many there were.
inline constexpr qsizetype MAX_LOG_LINE_CHARS = 1000;

// The line as a terminal can safely show it: every character that a
// terminal or a log viewer could take for anything but text (the C0 and C1
// controls and DEL, which carry escape sequences that recolour the terminal
// or set its title, line and paragraph separators, which would start a
// forged line, the marks that reorder a line's display, and halves of
// surrogate pairs) is written as an escape such as "\x1b" or "\u202e";
// a line longer than max_chars ends in "… (N more characters)".
[[nodiscard]] QString terminal_safe_line(const QString& line,
                                         qsizetype max_chars = MAX_LOG_LINE_CHARS);

} // namespace platform

#pragma once

#include <QString>

namespace settings {

// Removes leading and trailing spaces, tabs, line breaks and other control
// characters (Unicode categories Cc, and the white space separators).
[[nodiscard]] QString trimmed_text(const QString& text);

// The text as one line, for names and lines that come from other players or
// the server: every run of line breaks, tabs and other control characters
// (including the Unicode line and paragraph separators) becomes one space;
// nothing else changes (trim with trimmed_text() where the ends matter). A
// label showing it never grows taller than one line of text.
[[nodiscard]] QString one_line_text(const QString& text);

// Length in characters (Unicode code points): one Chinese character or one
// emoji counts as one, unlike QString::length().
[[nodiscard]] qsizetype code_point_length(const QString& text);

} // namespace settings

namespace settings {

// The first count characters (Unicode code points) of text; a surrogate pair
// is never split.
[[nodiscard]] QString first_code_points(const QString& text, qsizetype count);

} // namespace settings

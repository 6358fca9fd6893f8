#pragma once

#include <QString>

namespace settings {

// Removes leading and trailing spaces, tabs, line breaks and other control
// characters (Unicode categories Cc, and the white space separators).
[[nodiscard]] QString trimmed_text(const QString& text);

// Length in characters (Unicode code points): one Chinese character or one
// emoji counts as one, unlike QString::length().
[[nodiscard]] qsizetype code_point_length(const QString& text);

} // namespace settings

namespace settings {

// The first count characters (Unicode code points) of text; a surrogate pair
// is never split.
[[nodiscard]] QString first_code_points(const QString& text, qsizetype count);

} // namespace settings

#pragma once

#include <QString>

namespace match {

// Removes leading and trailing spaces, tabs, line breaks and other control
// characters (QString::trimmed leaves control characters such as U+0001).
[[nodiscard]] QString trim_text(const QString& text);

// Tells whether two texts are whole numbers (decimal digits with an optional
// leading sign) of equal value. Works for numbers of any length, so a number
// that does not fit a machine integer is still compared exactly.
[[nodiscard]] bool equal_as_integers(const QString& a, const QString& b);

} // namespace match

#pragma once

#include <QString>

namespace match {

// Tells whether two texts are whole numbers (decimal digits with an optional
// leading sign) of equal value. Works for numbers of any length, so a number
// that does not fit a machine integer is still compared exactly.
[[nodiscard]] bool equal_as_integers(const QString& a, const QString& b);

} // namespace match

#pragma once

#include <QFont>

namespace look {

// The UI font: a face with the Chinese glyphs first, so no text falls back
// to boxes, at the given pixel size.
[[nodiscard]] QFont ui_font(int pixel_size, bool bold = false);

} // namespace look

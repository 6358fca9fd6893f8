#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace app_test {

// Texts of the visible labels, buttons and fields under root that hold a
// character the font cannot draw (it would show as a box).
[[nodiscard]] QStringList texts_with_missing_glyphs(const QWidget& root);

// Visible labels and buttons under root that are cut off: partly outside the
// window, or narrower (or, wrapping, lower) than their text needs. Widgets
// whose size policy lets them shrink below their text (names cut on purpose)
// are not counted.
[[nodiscard]] QStringList cut_off_widgets(const QWidget& root);

// The window with its shown dialogs painted where they sit.
[[nodiscard]] QImage picture_of(QWidget& window);

} // namespace app_test

#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>

namespace look {

// A colour as a style sheet writes it: rgba with 8-bit channels and the
// opacity as a real.
[[nodiscard]] QString css_colour(const QColor& colour);

// The sheet of a widget whose text has a colour of its own. The program's
// style sheet gives every text one colour and size (`* { color; font-size }`),
// and a style sheet's rule beats a widget's palette and font; a widget's own
// sheet beats the program's. So such a text carries its colour, and any
// further declarations (`more`), in its own sheet, made here; setting its
// palette alone would be lost.
[[nodiscard]] QString own_text_sheet(const QColor& colour, QStringView more = {});

// The text of a style sheet kept as a resource (":/map/..."), each
// "@name@" in it replaced by the colour given for name: the sheets hold the
// shapes, the palette the colours. Empty when there is no such resource.
[[nodiscard]] QString style_sheet_resource(const QString& path,
                                           const QHash<QString, QColor>& colours = {});

} // namespace look

/*
 * Builds the UI font from an ordered list of families, tried from first to last, with the generic
 * sans-serif last.
 */
#include "look/fonts.h"

#include <QStringList>

namespace look {

QFont ui_font(int pixel_size, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

} // namespace look

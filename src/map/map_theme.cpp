/*
 * Builds a font from families tried in order, sized in pixels, not points, so the screen's DPI
 * doesn't change it.
 */
#include "map/map_theme.h"

#include <QStringList>

namespace map::theme {

QFont ui_font(int pixel_size, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

} // namespace map::theme

/*
 * Builds the touch buttons' picture pixel by pixel, a flat disc with a hard edge.
 */
#include "controls/touch_button_image.h"

#include "look/palette.h"

namespace controls {

QColor mobile_button_gray() {
    return look::controls::MOBILE_BTN_GRAY;
}

QImage make_touch_button_image() {
    // Straight (not premultiplied) alpha, so the grey keeps its values at
    // partial opacity.
    QImage image(MOBILE_BTN_DIAMETER, MOBILE_BTN_DIAMETER, QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels, and the loop writes only those inside the disc.
    image.fill(Qt::transparent);
    const int r = MOBILE_BTN_DIAMETER / 2;
    const QRgb gray = mobile_button_gray().rgba();
    for (int y = 0; y < MOBILE_BTN_DIAMETER; ++y) {
        for (int x = 0; x < MOBILE_BTN_DIAMETER; ++x) {
            // Measured from the pixel's centre: with r = 50, columns 0 and 99 give -49.5 and 49.5,
            // so the disc is symmetrical.
            const double dx = x + 0.5 - r;
            const double dy = y + 0.5 - r;
            if (dx * dx + dy * dy <= static_cast<double>(r) * r) {
                image.setPixel(x, y, gray);
            }
        }
    }
    return image;
}

} // namespace controls

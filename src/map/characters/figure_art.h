#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QString>

namespace map::characters {

// One piece of a figure's art, rasterised once: the image at device
// resolution and the place of its top-left corner in figure units.
struct ArtPart {
    QImage image;
    QPointF offset;
};

// The figures' vector art, rendered with Qt SVG once per element and device
// scale and kept for the whole run, so no figure renders SVG per frame.
//
// The art is compiled in, but a slip in an SVG file (an element or a view
// box a billion units wide) must not turn into an image of hundreds of
// gigabytes or into an undefined conversion: a drawing whose place or size
// is not finite or lies beyond MAX_ART_UNITS is not drawn (its part stays a
// blank pixel at the origin), and no image side exceeds MAX_IMAGE_SIDE.
class FigureArt {
public:
    static constexpr const char* ROBOT_SVG = ":/figures/robot.svg";
    static constexpr const char* SQUARE_SVG = ":/figures/square.svg";
    // The largest place or size, in figure units, of a drawing that is
    // drawn; the figures are some 40 units across.
    static constexpr double MAX_ART_UNITS = 1024.0;
    // The largest side of an image made from the art, in device pixels
    // (16 MB at most); the figures are drawn some 30 to 60 pixels tall.
    static constexpr int MAX_IMAGE_SIDE = 2048;

    // The element with this id, at device_scale device pixels per figure unit.
    [[nodiscard]] static const ArtPart& element(const QString& resource, const QString& element_id,
                                                double device_scale);
    // The whole drawing, squashed or stretched by (stretch_x, stretch_y) about
    // the middle of its bottom edge and lifted by lift figure units; the
    // offset puts the drawing's centre on the figure's point.
    [[nodiscard]] static const ArtPart& frame(const QString& resource, double stretch_x,
                                              double stretch_y, double lift, double device_scale);
};

// The image with every pixel's hue turned by hue_offset of a full turn
// (0..1), lightness and alpha kept: the figures' per-figure colour.
[[nodiscard]] QImage hue_shifted(const QImage& source, double hue_offset);

// A pixmap to draw at one figure unit per 1 / device_scale device pixels, so
// that under the figure's scale it is blitted pixel for pixel.
[[nodiscard]] QPixmap figure_pixmap(const QImage& image, double device_scale);

} // namespace map::characters

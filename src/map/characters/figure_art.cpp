#include "map/characters/figure_art.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>

namespace map::characters {

namespace {

QSvgRenderer& renderer(const QString& resource) {
    // Kept for the whole run, like the images made from it, and released
    // with the cache at exit (a leak checker would report them otherwise).
    static std::unordered_map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    std::unique_ptr<QSvgRenderer>& slot = renderers[resource];
    if (slot == nullptr) {
        slot = std::make_unique<QSvgRenderer>(resource);
    }
    return *slot;
}

bool within_art_bounds(double value) {
    return std::isfinite(value) && std::abs(value) <= FigureArt::MAX_ART_UNITS;
}

// Whether a drawing of this place and size is one to draw (see FigureArt).
bool is_drawable(const QRectF& rect) {
    return within_art_bounds(rect.x()) && within_art_bounds(rect.y()) &&
           within_art_bounds(rect.width()) && within_art_bounds(rect.height()) &&
           rect.width() >= 0.0 && rect.height() >= 0.0;
}

// Device pixels for a length in figure units, clamped while still a real
// number, so that the conversion is always defined: at least one pixel (an
// image needs one) and at most MAX_IMAGE_SIDE.
int image_side(double figure_units, double device_scale) {
    const double pixels = std::ceil(figure_units * device_scale);
    if (!(pixels >= 1.0)) {
        return 1; // also a NaN
    }
    return static_cast<int>(std::min(pixels, static_cast<double>(FigureArt::MAX_IMAGE_SIDE)));
}

QImage blank(QSizeF figure_units, double device_scale) {
    QImage image(image_side(figure_units.width(), device_scale),
                 image_side(figure_units.height(), device_scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

const ArtPart& FigureArt::element(const QString& resource, const QString& element_id,
                                  double device_scale) {
    static QHash<QString, ArtPart> cache;
    const QString key =
        resource + QLatin1Char('#') + element_id + QLatin1Char('@') + QString::number(device_scale);
    if (auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QSvgRenderer& svg = renderer(resource);
    const QRectF element = svg.boundsOnElement(element_id);
    if (!is_drawable(element)) {
        return *cache.insert(key, ArtPart{blank({}, device_scale), QPointF()});
    }
    // A one-unit margin keeps antialiased edges whole.
    const QRectF bounds = element.adjusted(-1, -1, 1, 1);
    QImage image = blank(bounds.size(), device_scale);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(device_scale, device_scale);
        painter.translate(-bounds.topLeft());
        // Rendering the element into its own bounds keeps it unscaled.
        svg.render(&painter, element_id, element);
    }
    return *cache.insert(key, ArtPart{std::move(image), bounds.topLeft()});
}

const ArtPart& FigureArt::frame(const QString& resource, double stretch_x, double stretch_y,
                                double lift, double device_scale) {
    static QHash<QString, ArtPart> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(resource)
                            .arg(stretch_x)
                            .arg(stretch_y)
                            .arg(lift)
                            .arg(device_scale);
    if (auto found = cache.constFind(key); found != cache.constEnd()) {
        return *found;
    }
    QSvgRenderer& svg = renderer(resource);
    const QRectF view_box = svg.viewBoxF();
    if (!is_drawable(view_box)) {
        return *cache.insert(key, ArtPart{blank({}, device_scale), QPointF()});
    }
    const QSizeF art = view_box.size();
    // Room for the largest stretch and lift any frame uses.
    const QSizeF box(art.width() * 1.4, art.height() * 1.4 + 8.0);
    QImage image = blank(box, device_scale);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(device_scale, device_scale);
        // The drawing stands on a floor line; squash and stretch keep its feet there.
        const QPointF floor(box.width() / 2.0, box.height() - 4.0);
        painter.translate(floor.x(), floor.y() - lift);
        painter.scale(stretch_x, stretch_y);
        svg.render(&painter, QRectF(-art.width() / 2.0, -art.height(), art.width(), art.height()));
    }
    // The resting drawing's centre lies on the figure's point.
    const QPointF offset(-box.width() / 2.0, -(box.height() - 4.0) + art.height() / 2.0);
    return *cache.insert(key, ArtPart{std::move(image), offset});
}

QImage hue_shifted(const QImage& source, double hue_offset) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const double angle = hue_offset * 2.0 * std::numbers::pi;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The luminance-preserving hue rotation of the colour matrix filters.
    const double m[3][3] = {
        {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715,
         0.072 - c * 0.072 + s * 0.928},
        {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140,
         0.072 - c * 0.072 - s * 0.283},
        {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715,
         0.072 + c * 0.928 + s * 0.072},
    };
    const auto clamp_byte = [](double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0) {
                continue;
            }
            const double r = qRed(p);
            const double g = qGreen(p);
            const double b = qBlue(p);
            line[x] = qRgba(clamp_byte(m[0][0] * r + m[0][1] * g + m[0][2] * b),
                            clamp_byte(m[1][0] * r + m[1][1] * g + m[1][2] * b),
                            clamp_byte(m[2][0] * r + m[2][1] * g + m[2][2] * b), qAlpha(p));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPixmap figure_pixmap(const QImage& image, double device_scale) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(device_scale);
    return pixmap;
}

} // namespace map::characters

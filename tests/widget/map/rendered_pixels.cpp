/*
 * Reduces rendered images to numbers a test can compare. For contrast, the coverage mask sorts the
 * picture's pixels into fill and surroundings, each pixel becomes a luminance, each group shrinks
 * to one value, and the two values give the ratio. The ink search skips luminance and works on
 * channel distances from the most frequent colour. The style sheet is state of the whole
 * application, so whoever applies the look has to remove it again before other tests render.
 */
#include "rendered_pixels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace map_test {

namespace {

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; of four values it
// takes index 2, the upper middle one.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The index is cut down, not rounded: eight values at 0.2 give 1.4, so index 1. On an empty list
// size() - 1 would wrap round, so callers check first.
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

} // namespace

double relative_luminance(QRgb colour) {
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

double contrast_ratio(double luminance_a, double luminance_b) {
    const double lighter = std::max(luminance_a, luminance_b);
    const double darker = std::min(luminance_a, luminance_b);
    return (lighter + 0.05) / (darker + 0.05);
}

TextContrast measure_text_contrast(const QImage& picture, const QImage& coverage) {
    const QImage shot = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = coverage.convertToFormat(QImage::Format_ARGB32);
    const int width = std::min(shot.width(), mask.width());
    const int height = std::min(shot.height(), mask.height());
    std::vector<char> near_fill(static_cast<std::size_t>(width) * height, 0);
    std::vector<double> fill;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 230 of 255 is the 90 % limit. Softened glyph edges fall below it and would blur the
            // fill's luminance with the background.
            if (qAlpha(mask.pixel(x, y)) < 230) {
                continue;
            }
            fill.push_back(relative_luminance(shot.pixel(x, y)));
            for (int dy = -AROUND_DISTANCE; dy <= AROUND_DISTANCE; ++dy) {
                for (int dx = -AROUND_DISTANCE; dx <= AROUND_DISTANCE; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
                        near_fill[static_cast<std::size_t>(ny) * width + nx] = 1;
                    }
                }
            }
        }
    }
    std::vector<double> around;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Partly covered pixels land in neither group, since they blend both colours.
            if (near_fill[static_cast<std::size_t>(y) * width + x] != 0 &&
                qAlpha(mask.pixel(x, y)) == 0) {
                around.push_back(relative_luminance(shot.pixel(x, y)));
            }
        }
    }
    TextContrast result;
    result.fill_pixels = static_cast<int>(fill.size());
    result.around_pixels = static_cast<int>(around.size());
    // The ratio stays 0 here, below the 1 that two equal luminances give, so a caller can tell
    // that nothing was measured.
    if (fill.empty() || around.empty()) {
        return result;
    }
    result.fill_luminance = median(fill);
    // For white text whose dark outline covers 70 % of the surroundings and leaves light gaps, the
    // 80th percentile falls into the gaps and the ratio drops.
    const bool fill_is_lighter = result.fill_luminance > median(around);
    result.around_luminance = percentile(around, fill_is_lighter ? 0.8 : 0.2);
    result.ratio = contrast_ratio(result.fill_luminance, result.around_luminance);
    return result;
}

int channel_distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QRgb ink_colour(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[picture.pixel(x, y) | 0xff000000u];
        }
    }
    // An area outside the picture ends here. The 0 cannot be mistaken for a colour, as counted
    // ones are made opaque.
    if (counts.empty()) {
        return 0;
    }
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    QRgb ink = background;
    // Starting below zero lets an area of one colour return that colour.
    int farthest = -1;
    for (const auto& [colour, count] : counts) {
        const int distance = channel_distance(colour, background);
        if (distance > farthest) {
            farthest = distance;
            ink = colour;
        }
    }
    return ink;
}

bool apply_program_look() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFile sheet(QStringLiteral(CLIENT_SOURCE_DIR "/src/app/style.qss"));
    if (!sheet.open(QIODevice::ReadOnly)) {
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

// The Fusion style stays set; only the sheet goes.
void remove_program_look() {
    qApp->setStyleSheet(QString());
}

QString picture_path(const QString& name) {
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    return QStringLiteral("%1/%2.png").arg(dir, name);
}

} // namespace map_test

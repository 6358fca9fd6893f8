#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// Measurements on rendered pictures of the map panel: what a player sees,
// not the colour constants behind it.
namespace map_test {

// WCAG 2 relative luminance of an sRGB colour, 0 (black) to 1 (white).
[[nodiscard]] double relative_luminance(QRgb colour);

// WCAG 2 contrast ratio of two luminances: 1 (none) to 21 (black on white).
[[nodiscard]] double contrast_ratio(double luminance_a, double luminance_b);

// What a text's contrast was measured on.
struct TextContrast {
    // The median luminance of the text's fill: the pixels its glyphs cover
    // fully.
    double fill_luminance = 0.0;
    // The luminance right around the glyphs, where nothing of the fill is
    // drawn: an outline where the text has one, else the background. Of
    // those pixels the ones nearest the fill's luminance count (the 80th
    // percentile towards it), so a thin outline that leaves gaps does not
    // pass for a whole one.
    double around_luminance = 0.0;
    double ratio = 0.0;
    int fill_pixels = 0;
    int around_pixels = 0;
};

// The contrast of a text in picture, given where its fill lies: coverage
// holds, at the same size as picture, the text's glyphs drawn alone (alpha
// = how much of a pixel they cover), nothing else. Fill pixels are those
// covered to at least 90 %; "around" are the pixels not covered at all
// within AROUND_DISTANCE pixels of a fill pixel.
inline constexpr int AROUND_DISTANCE = 2;
[[nodiscard]] TextContrast measure_text_contrast(const QImage& picture, const QImage& coverage);

// The colour of a text's ink in one area of a picture: the pixel that
// differs most from the area's most common colour (its background).
[[nodiscard]] QRgb ink_colour(const QImage& picture, const QRect& area);

// The largest difference of any of the three channels.
[[nodiscard]] int channel_distance(QRgb a, QRgb b);

// The program's own style sheet, as the client applies it (with the Fusion
// style), so that widgets render here as they do for a player.
[[nodiscard]] bool apply_program_look();
void remove_program_look();

// Where pictures go: build/pictures/<name>.png.
[[nodiscard]] QString picture_path(const QString& name);

} // namespace map_test

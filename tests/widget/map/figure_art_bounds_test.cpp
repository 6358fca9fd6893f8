// Figure art with absurd bounds, as a slip in an SVG file could give: an
// element or a view box far too large, far away or of no finite size is not
// drawn and asks for a one-pixel image; a large one that is still drawn gets
// an image no side of which exceeds the limit. None of it may reach an
// undefined conversion or an allocation sized by the slip.
#include "map/characters/figure_art.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace map::characters {
namespace {

// An SVG file of its own per test (the art is cached by file name) holding
// one element "part" under the given view box.
QString svg_file(const QTemporaryDir& dir, const QString& view_box, const QString& element) {
    const QString path = dir.filePath(QStringLiteral("art.svg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1\">%2</svg>")
                   .arg(view_box, element)
                   .toUtf8());
    return path;
}

QString rect(const char* x, const char* width) {
    return QStringLiteral("<rect id=\"part\" x=\"%1\" y=\"0\" width=\"%2\" height=\"%2\" "
                          "fill=\"#c03030\"/>")
        .arg(QLatin1String(x), QLatin1String(width));
}

struct AbsurdCase {
    const char* name;
    const char* view_box;
    const char* x;
    const char* width;
    // Whether the case reads the whole drawing (a frame) rather than the element.
    bool whole_frame;
};

[[maybe_unused]] void PrintTo(const AbsurdCase& c, std::ostream* os) {
    *os << c.name;
}

class AbsurdArt : public testing::TestWithParam<AbsurdCase> {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    [[nodiscard]] QString file() const {
        return svg_file(_dir, QLatin1String(GetParam().view_box),
                        rect(GetParam().x, GetParam().width));
    }

    QTemporaryDir _dir;
};

void expect_blank_pixel(const ArtPart& part) {
    ASSERT_FALSE(part.image.isNull());
    EXPECT_EQ(part.image.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(part.image.pixel(0, 0)), 0);
    EXPECT_TRUE(std::isfinite(part.offset.x()) && std::isfinite(part.offset.y()));
}

TEST_P(AbsurdArt, IsNotDrawn) {
    const ArtPart& part = GetParam().whole_frame
                              ? FigureArt::frame(file(), 1.0, 1.0, 0.0, 2.0)
                              : FigureArt::element(file(), QStringLiteral("part"), 2.0);
    expect_blank_pixel(part);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, AbsurdArt,
    testing::Values(AbsurdCase{"ElementOf1e30Units", "0 0 40 40", "0", "1e30", false},
                    AbsurdCase{"ElementOf200000Units", "0 0 40 40", "0", "200000", false},
                    AbsurdCase{"ElementFarAway", "0 0 40 40", "1e30", "10", false},
                    AbsurdCase{"ViewBoxOf1e9Units", "0 0 1e9 1e9", "0", "40", true},
                    AbsurdCase{"ViewBoxOf200000Units", "0 0 200000 200000", "0", "40", true},
                    AbsurdCase{"ViewBoxFarAway", "1e30 1e30 40 40", "1e30", "40", true}),
    [](const testing::TestParamInfo<AbsurdCase>& info) { return std::string(info.param.name); });

TEST(FigureArtBounds, TheLargestDrawnElementGetsAnImageCutToTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = svg_file(dir, QStringLiteral("0 0 1024 1024"), rect("0", "1024"));
    // 1026 units with the margin, at 3 pixels a unit, would be 3078 pixels.
    const ArtPart& part = FigureArt::element(file, QStringLiteral("part"), 3.0);
    ASSERT_FALSE(part.image.isNull());
    EXPECT_EQ(part.image.size(), QSize(FigureArt::MAX_IMAGE_SIDE, FigureArt::MAX_IMAGE_SIDE));
    EXPECT_GT(qAlpha(part.image.pixel(1000, 1000)), 0) << "it is drawn";
    EXPECT_EQ(part.offset, QPointF(-1.0, -1.0));

    const ArtPart& frame = FigureArt::frame(file, 1.0, 1.0, 0.0, 3.0);
    EXPECT_LE(frame.image.width(), FigureArt::MAX_IMAGE_SIDE);
    EXPECT_LE(frame.image.height(), FigureArt::MAX_IMAGE_SIDE);
}

} // namespace
} // namespace map::characters

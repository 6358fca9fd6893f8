/*
 * Checks the parts an avatar disc is drawn from: the font that fits its number, the colour of that
 * number, and the filled circle. The circle is painted into a transparent image of the disc's
 * size, and single pixels are then read back.
 */
#include "look/avatar_disc.h"

#include "look/palette.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

namespace disc = look::avatar_disc;

TEST(AvatarDisc, NumberShrinksUntilItFitsAndNoFurther) {
    // The width left for the text once the margin is taken off on both sides.
    const int room = disc::SIZE - 2 * disc::NUMBER_SIDE_MARGIN;
    EXPECT_EQ(disc::number_font(QStringLiteral("#7")).pixelSize(), disc::NUMBER_PIXEL_SIZE);
    EXPECT_TRUE(disc::number_font(QStringLiteral("#7")).bold());
    for (const QString& text : {QStringLiteral("#7"), QStringLiteral("#12"), QStringLiteral("#123"),
                                QStringLiteral("#1024")}) {
        // The size must be the largest that fits: the text fits at this size, and a smaller font
        // than the full one is tested again one pixel larger.
        const QFont font = disc::number_font(text);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), room) << text.toStdString();
        // One pixel more would not have fitted, unless it is at full size.
        if (font.pixelSize() < disc::NUMBER_PIXEL_SIZE) {
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(QFontMetrics(larger).horizontalAdvance(text), room) << text.toStdString();
        }
    }
    // A text that cannot fit stops at the smallest size.
    EXPECT_EQ(disc::number_font(QStringLiteral("#1234567890")).pixelSize(),
              disc::SMALLEST_NUMBER_PIXEL_SIZE);
}

TEST(AvatarDisc, HighlightedNumbersAreBlackOthersTheThemeText) {
    EXPECT_EQ(disc::number_colour(true), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(disc::number_colour(false), look::theme::TEXT);
}

TEST(AvatarDisc, PaintsAFilledDiscInsideItsSquare) {
    QImage image(disc::SIZE, disc::SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor red = QColor::fromRgbF(0.9, 0.1, 0.1, 1.0);
    {
        // The inner scope ends the painter before the pixels are read, so the drawing is finished
        // by then.
        QPainter painter(&image);
        disc::paint_disc(painter, red);
    }
    EXPECT_EQ(image.pixelColor(disc::SIZE / 2, disc::SIZE / 2).rgb(), red.rgb());
    // Three pixels below the top edge the colour is still pure, so the disc nearly fills its
    // square.
    EXPECT_EQ(image.pixelColor(disc::SIZE / 2, 3).rgb(), red.rgb());
    // The corners lie outside the disc.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(image.pixelColor(disc::SIZE - 2, disc::SIZE - 2).alpha(), 0);
}

} // namespace

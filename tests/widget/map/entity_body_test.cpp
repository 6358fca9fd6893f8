/*
 * Checks the round body widget of an entity and the colour derived from its id. The colour must
 * depend on the id alone, with fixed saturation and value, so that only the hue tells entities
 * apart.
 */
#include "map/entity_body.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using map::EntityBody;

TEST(EntityBodyColour, SameIdSameColourEmptyIdIncluded) {
    for (const QString& id : {QStringLiteral("e0"), QStringLiteral("abcXYZ_19"), QString()}) {
        const QColor first = EntityBody::color_from_entity_id(id);
        EXPECT_TRUE(first.isValid()) << id.toStdString();
        EXPECT_EQ(EntityBody::color_from_entity_id(id), first) << id.toStdString();
        // The tolerance leaves room for the rounding of colour channels; the repeated call above
        // must match exactly.
        EXPECT_NEAR(first.hsvSaturationF(), EntityBody::BODY_SATURATION, 0.01);
        EXPECT_NEAR(first.valueF(), EntityBody::BODY_VALUE, 0.01);
        EXPECT_DOUBLE_EQ(first.alphaF(), 1.0);
    }
}

TEST(EntityBodyColour, IdsSpreadOverTheHueCircle) {
    // Ids of one room differ by a counter; their hues must not bunch up.
    QSet<int> twelfths;
    for (int i = 0; i < 64; ++i) {
        const QColor colour = EntityBody::color_from_entity_id(QStringLiteral("e%1").arg(i));
        // Sorts each hue into one of twelve sectors: 0.5 falls into sector 6. The remainder folds
        // a hue that reaches 1.0 back into sector 0.
        twelfths.insert(static_cast<int>(colour.hsvHueF() * 12.0) % 12);
    }
    EXPECT_GE(twelfths.size(), 10);
    EXPECT_NE(EntityBody::color_from_entity_id(QStringLiteral("e1")),
              EntityBody::color_from_entity_id(QStringLiteral("e2")));
}

TEST(EntityBodyWidget, NumberColourAndBody) {
    EntityBody body;
    EXPECT_EQ(body.body_color(), QColor::fromRgbF(0, 0, 1, 1));
    EXPECT_GE(body.minimumSizeHint().width(), EntityBody::BODY_SIZE);

    body.set_number(QStringLiteral("#12"));
    EXPECT_EQ(body.number(), QStringLiteral("#12"));
    // Remembered instead of written out, since the test only requires that the highlight gives
    // back the colour it replaced.
    const QColor theme = body.number_color();
    body.set_highlight(true);
    EXPECT_EQ(body.number_color(), QColor::fromRgbF(0, 0, 0, 1));
    body.set_highlight(false);
    EXPECT_EQ(body.number_color(), theme);

    const QColor red = QColor::fromRgbF(0.9, 0.1, 0.1, 1.0);
    body.set_body_color(red);
    EXPECT_EQ(body.body_color(), red);
    // The disc is drawn in the body colour, centred in the 30 px square.
    body.resize(EntityBody::BODY_SIZE, EntityBody::BODY_SIZE);
    const QImage image = body.grab().toImage();
    // Pixel (15, 3) is 12 px above the middle and inside the disc; (1, 1) is nearly 20 px away,
    // outside a circle that fits the square.
    EXPECT_EQ(image.pixelColor(EntityBody::BODY_SIZE / 2, 3).rgb(), red.rgb());
    EXPECT_NE(image.pixelColor(1, 1).rgb(), red.rgb());
}

} // namespace

#include "panel/entity_body.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

namespace {

using panel::EntityBody;

TEST(EntityBodyWidget, NumberColourAndBody) {
    EntityBody body;
    EXPECT_EQ(body.body_color(), QColor::fromRgbF(0, 0, 1, 1));
    EXPECT_GE(body.minimumSizeHint().width(), EntityBody::BODY_SIZE);

    body.set_number(QStringLiteral("#12"));
    EXPECT_EQ(body.number(), QStringLiteral("#12"));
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
    EXPECT_EQ(image.pixelColor(EntityBody::BODY_SIZE / 2, 3).rgb(), red.rgb());
    EXPECT_NE(image.pixelColor(1, 1).rgb(), red.rgb());
}

// The program's style sheet gives every text one size and colour; the
// number must still fit inside the disc and turn black on the own figure.
TEST(EntityBodyWidget, NumberFitsTheDiscAndKeepsItsColourUnderAProgramStyleSheet) {
    QWidget host;
    host.setStyleSheet(QStringLiteral("* { font-size: 16px; color: #ededf2; }"));
    auto* body = new EntityBody(&host);
    body->resize(EntityBody::BODY_SIZE, EntityBody::BODY_SIZE);
    body->set_body_color(QColor::fromRgbF(0.9, 0.9, 0.3, 1.0));
    auto* label = body->findChild<QLabel*>(QStringLiteral("NumberLabel"));
    ASSERT_NE(label, nullptr);
    const int room = EntityBody::BODY_SIZE - 2 * EntityBody::NUMBER_SIDE_MARGIN;
    for (const QString& text : {QStringLiteral("#7"), QStringLiteral("#12"), QStringLiteral("#123"),
                                QStringLiteral("#1024")}) {
        SCOPED_TRACE(text.toStdString());
        body->set_number(text);
        for (const bool highlight : {false, true}) {
            body->set_highlight(highlight);
            label->ensurePolished();
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), room);
            EXPECT_EQ(label->font().pixelSize(), body->number_pixel_size());
            EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(),
                      body->number_color().rgb());
        }
    }
    body->set_number(QStringLiteral("#7"));
    EXPECT_EQ(body->number_pixel_size(), EntityBody::NUMBER_PIXEL_SIZE);
    // On the own figure the ink is black: some pixel of the label is dark.
    body->set_highlight(true);
    const QImage image = body->grab().toImage();
    bool dark_ink = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark_ink = dark_ink || image.pixelColor(x, y).valueF() < 0.2;
        }
    }
    EXPECT_TRUE(dark_ink);
}

} // namespace

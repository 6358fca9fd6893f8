// The kinds that the map tells apart by colour, drawn as a player sees them
// and turned to grey, as a player who cannot tell the colours apart might see
// them: each pair must still differ by a measured amount, not only by hue.
#include "map/bomb_countdown_ring.h"
#include "map/entity_node.h"
#include "map/target_ring.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using map::BombCountdownRing;
using map::TargetRing;

// The map's floor under the rings.
const QColor FLOOR = QColor::fromRgbF(0.16, 0.28, 0.24, 1.0);
constexpr int SCALE = 4;

// The item drawn over the floor at SCALE times its size, in grey levels.
QImage grey_picture(QGraphicsItem& item) {
    const QSize size(static_cast<int>(BombCountdownRing::SIZE) * SCALE,
                     static_cast<int>(BombCountdownRing::SIZE) * SCALE);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(FLOOR);
    QPainter painter(&picture);
    painter.scale(SCALE, SCALE);
    painter.setOpacity(item.opacity());
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

// The share of pixels whose grey levels differ by at least a fifth of the
// range: large where the two differ in brightness or in shape.
double share_apart(const QImage& a, const QImage& b) {
    int apart = 0;
    int ring_pixels = 0;
    const QPointF centre(a.width() / 2.0, a.height() / 2.0);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double r = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / SCALE;
            if (r < BombCountdownRing::INNER_RADIUS || r > BombCountdownRing::OUTER_RADIUS) {
                continue;
            }
            ++ring_pixels;
            const int difference = std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
            apart += difference >= 51 ? 1 : 0;
        }
    }
    return ring_pixels == 0 ? 0.0 : static_cast<double>(apart) / ring_pixels;
}

void save(const QImage& picture, const QString& name) {
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures/grayscale");
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(QStringLiteral("%1/%2.png").arg(dir, name)));
}

class GreyKinds : public testing::Test {
protected:
    // A full ring in one stretch of a bomb's life alone.
    static QImage bomb_stretch(double arm_ms, double expose_ms, const QString& name) {
        BombCountdownRing ring(BombCountdownRing::Timing::clamped(6000.0, arm_ms, expose_ms));
        ring.set_remaining_ms(6000.0);
        QImage picture = grey_picture(ring);
        save(picture, name);
        return picture;
    }
};

TEST_F(GreyKinds, TargetRingKindsStayApart) {
    TargetRing preferred;
    preferred.set_ring_color(map::EntityNode::target_ring_preferred());
    TargetRing in_range;
    in_range.set_ring_color(map::EntityNode::target_ring_in_range());
    in_range.set_pattern(TargetRing::Pattern::dashed);
    const QImage a = grey_picture(preferred);
    const QImage b = grey_picture(in_range);
    save(a, QStringLiteral("target-preferred"));
    save(b, QStringLiteral("target-in-range"));
    const double apart = share_apart(a, b);
    std::printf("target rings: %.0f %% of the ring apart in grey\n", 100 * apart);
    EXPECT_GE(apart, 0.3);
}

TEST_F(GreyKinds, BombStretchesStayApart) {
    const QImage unarmed = bomb_stretch(6000.0, 6000.0, QStringLiteral("bomb-unarmed"));
    const QImage armed = bomb_stretch(0.0, 6000.0, QStringLiteral("bomb-armed"));
    const QImage exposed = bomb_stretch(0.0, 0.0, QStringLiteral("bomb-exposed"));
    const struct {
        const char* pair;
        const QImage& a;
        const QImage& b;
    } pairs[] = {{"unarmed/armed", unarmed, armed},
                 {"armed/exposed", armed, exposed},
                 {"unarmed/exposed", unarmed, exposed}};
    for (const auto& pair : pairs) {
        const double apart = share_apart(pair.a, pair.b);
        std::printf("bomb ring %s: %.0f %% of the ring apart in grey\n", pair.pair, 100 * apart);
        EXPECT_GE(apart, 0.1) << pair.pair;
    }
}

} // namespace

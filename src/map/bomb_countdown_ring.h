#pragma once

#include "look/palette.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPainter>
#include <QPolygonF>

#include <numbers>

namespace map {

// One filled stretch of a ring: a closed polygon in one colour, with the
// mark that tells its stretch by shape as well: none while the bomb is not
// armed, a bright line along the middle while it is armed, ticks across the
// band once it is exposed.
struct RingBand {
    enum class Mark { none, middle_line, ticks };

    QColor colour;
    QPolygonF polygon;
    Mark mark = Mark::none;
    // The band's angles, where its mark is drawn.
    double from_angle = 0.0;
    double to_angle = 0.0;
};

// The ring that runs down like a clock around a figure that carries the
// player's bomb. The part of the bomb's life already spent, counted clockwise
// from 12 o'clock, is gone; each remaining part shows the colour of its
// stretch: grey until the bomb is armed, red until it is exposed, orange
// until it goes off. The item is 48 x 48 px, placed at (-24, -24) so that its
// centre (24, 24) lies on the marker's origin.
class BombCountdownRing final : public QGraphicsItem {
public:
    static constexpr double RING_RADIUS = 16.0;
    static constexpr double RING_THICKNESS = 8.0;
    static constexpr double OUTER_RADIUS = RING_RADIUS + RING_THICKNESS / 2.0;
    static constexpr double INNER_RADIUS = RING_RADIUS - RING_THICKNESS / 2.0;
    static constexpr double SIZE = (RING_RADIUS + RING_THICKNESS) * 2.0;
    static constexpr int ARC_SEGMENTS = 64;
    static constexpr double FULL_TURN = 2.0 * std::numbers::pi;
    // 12 o'clock; angles grow clockwise on screen, where y grows downward.
    static constexpr double START_ANGLE = -FULL_TURN / 4.0;
    static constexpr double OPACITY = 0.9;
    // The marks: the armed stretch's middle line, the exposed stretch's ticks
    // (one every TICK_STEP of a turn).
    static constexpr double MIDDLE_LINE_WIDTH = 1.6;
    static constexpr double TICK_WIDTH = 1.6;
    static constexpr double TICK_STEP = FULL_TURN / 16.0;
    static QColor mark_colour_light() { return look::rings::MARK_LIGHT; }
    static QColor mark_colour_dark() { return look::rings::MARK_DARK; }

    static QColor colour_gray() { return look::rings::COLOR_GRAY; }
    static QColor colour_red() { return look::rings::COLOR_RED; }
    static QColor colour_orange() { return look::rings::COLOR_ORANGE; }

    // The three stretches of a bomb's life, in milliseconds.
    struct Timing {
        double total_ms = 7000.0;
        double arm_ms = 1000.0;
        double expose_ms = 5000.0;

        // Total at least 1 ms, arm within [0, total], expose within
        // [arm, total].
        [[nodiscard]] static Timing clamped(double total_ms, double arm_ms, double expose_ms);

        friend bool operator==(const Timing&, const Timing&) = default;
    };

    // A ring keeps the timing it is made with (clamped); GameMap hands each
    // ring it makes the timing the match last configured.
    explicit BombCountdownRing(QGraphicsItem* parent = nullptr);
    explicit BombCountdownRing(const Timing& timing, QGraphicsItem* parent = nullptr);

    // Stored as at least 0; the ring redraws when it changes.
    void set_remaining_ms(double remaining_ms);
    [[nodiscard]] double remaining_ms() const { return _remaining_ms; }
    [[nodiscard]] const Timing& timing() const { return _timing; }
    [[nodiscard]] double gray_fraction() const { return _gray_fraction; }
    [[nodiscard]] double red_fraction() const { return _red_fraction; }
    // The colours of the three stretches (the standard grey, red and orange
    // until set); redraws when they change.
    void set_stretch_colours(const QColor& unarmed, const QColor& armed, const QColor& exposed);

    // What the ring draws now, in its own coordinates, in drawing order.
    [[nodiscard]] QList<RingBand> bands() const;
    // The filled band from angle a to angle b between the inner and the outer
    // circle around the ring's centre; empty when b <= a.
    [[nodiscard]] static QPolygonF band_polygon(double from_angle, double to_angle);

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    static void draw_mark(QPainter& painter, const RingBand& band);

    Timing _timing;
    QColor _unarmed_colour = colour_gray();
    QColor _armed_colour = colour_red();
    QColor _exposed_colour = colour_orange();
    double _gray_fraction;
    double _red_fraction;
    double _remaining_ms = 0.0;
};

} // namespace map

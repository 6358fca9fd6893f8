/*
 * Turns a remaining time into up to three coloured arcs and paints them. The constructor clamps
 * the timing and fixes the stretch fractions; after that only the remaining time and the colours
 * change, and each real change asks for a repaint. On painting, bands() converts time to angles
 * and builds the polygons, and draw_mark adds the line or ticks over each. A new ring has no time
 * remaining, so it draws nothing until set_remaining_ms gives it a positive value.
 */
#include "map/bomb_countdown_ring.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace map {

namespace {

constexpr QPointF CENTRE{BombCountdownRing::SIZE / 2.0, BombCountdownRing::SIZE / 2.0};

QPointF on_circle(double radius, double angle) {
    return CENTRE + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

} // namespace

BombCountdownRing::Timing BombCountdownRing::Timing::clamped(double total_ms, double arm_ms,
                                                             double expose_ms) {
    // The order matters: each limit bounds the next, and std::clamp needs its lower bound not to
    // exceed the upper. The 1 ms floor also keeps later divisions by the total valid. With total
    // 3000, arm 1000 and expose 5000, expose becomes 3000 and the exposed stretch vanishes.
    const double total = std::max(total_ms, 1.0);
    const double arm = std::clamp(arm_ms, 0.0, total);
    const double expose = std::clamp(expose_ms, arm, total);
    return {total, arm, expose};
}

BombCountdownRing::BombCountdownRing(QGraphicsItem* parent) : BombCountdownRing(Timing{}, parent) {}

// The fractions read _timing, so it must stay declared before them: members are initialised in
// declaration order.
BombCountdownRing::BombCountdownRing(const Timing& timing, QGraphicsItem* parent)
    : QGraphicsItem(parent),
      _timing(Timing::clamped(timing.total_ms, timing.arm_ms, timing.expose_ms)),
      _gray_fraction(_timing.arm_ms / _timing.total_ms),
      _red_fraction((_timing.expose_ms - _timing.arm_ms) / _timing.total_ms) {
    setPos(-SIZE / 2.0, -SIZE / 2.0);
    setOpacity(OPACITY);
    // Drawn once per value and blitted while the marker moves.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void BombCountdownRing::set_remaining_ms(double remaining_ms) {
    const double value = std::max(0.0, remaining_ms);
    // Comparing after the clamp means repeated negative values cause no redraw. update() is what
    // makes the cached picture be drawn again.
    if (value == _remaining_ms) {
        return;
    }
    _remaining_ms = value;
    update();
}

void BombCountdownRing::set_stretch_colours(const QColor& unarmed, const QColor& armed,
                                            const QColor& exposed) {
    if (unarmed == _unarmed_colour && armed == _armed_colour && exposed == _exposed_colour) {
        return;
    }
    _unarmed_colour = unarmed;
    _armed_colour = armed;
    _exposed_colour = exposed;
    update();
}

QPolygonF BombCountdownRing::band_polygon(double from_angle, double to_angle) {
    QPolygonF polygon;
    if (to_angle <= from_angle) {
        return polygon;
    }
    // Segments follow the arc's length: 4/7 of a turn gives 36 of the 64, and a short sliver still
    // gets 4.
    const int pieces =
        std::max(4, static_cast<int>((to_angle - from_angle) / FULL_TURN * double(ARC_SEGMENTS)));
    polygon.reserve(2 * (pieces + 1));
    for (int i = 0; i <= pieces; ++i) {
        polygon << on_circle(OUTER_RADIUS, from_angle + (to_angle - from_angle) * i / pieces);
    }
    // The inner arc runs backwards so that the outline closes as a band; run forwards, its edges
    // would cross.
    for (int i = pieces; i >= 0; --i) {
        polygon << on_circle(INNER_RADIUS, from_angle + (to_angle - from_angle) * i / pieces);
    }
    return polygon;
}

QList<RingBand> BombCountdownRing::bands() const {
    QList<RingBand> out;
    if (_remaining_ms <= 0.0) {
        return out;
    }
    // A remaining time above the total would wind the ring past a full turn;
    // it shows as the full ring instead.
    const double elapsed = std::max(0.0, (1.0 - _remaining_ms / _timing.total_ms)) * FULL_TURN;
    // With the default timing and 3500 ms left, half a turn is spent, so start is at 90 degrees.
    // The grey stretch ended at about -39 and is skipped; red runs from 90 to about 167, and
    // orange from there to 270.
    const double start = START_ANGLE + elapsed;
    const double end = START_ANGLE + FULL_TURN;
    const double gray_end = START_ANGLE + _gray_fraction * FULL_TURN;
    const double red_end = START_ANGLE + (_gray_fraction + _red_fraction) * FULL_TURN;

    const auto band = [](const QColor& colour, RingBand::Mark mark, double from, double to) {
        return RingBand{colour, band_polygon(from, to), mark, from, to};
    };
    if (start < gray_end) {
        out.append(band(_unarmed_colour, RingBand::Mark::none, start, std::min(end, gray_end)));
    }
    if (end > gray_end && start < red_end) {
        out.append(band(_armed_colour, RingBand::Mark::middle_line, std::max(start, gray_end),
                        std::min(end, red_end)));
    }
    if (end > red_end) {
        out.append(band(_exposed_colour, RingBand::Mark::ticks, std::max(start, red_end), end));
    }
    // A stretch that came out empty draws nothing.
    out.removeIf([](const RingBand& band) { return band.polygon.isEmpty(); });
    return out;
}

QRectF BombCountdownRing::boundingRect() const {
    return {0.0, 0.0, SIZE, SIZE};
}

void BombCountdownRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QList<RingBand> drawn = bands();
    for (const RingBand& band : drawn) {
        // draw_mark leaves its own pen set, which would otherwise outline the next band.
        painter->setPen(Qt::NoPen);
        painter->setBrush(band.colour);
        painter->drawPolygon(band.polygon);
        draw_mark(*painter, band);
    }
}

void BombCountdownRing::draw_mark(QPainter& painter, const RingBand& band) {
    painter.setBrush(Qt::NoBrush);
    if (band.mark == RingBand::Mark::middle_line) {
        painter.setPen(QPen(mark_colour_light(), MIDDLE_LINE_WIDTH, Qt::SolidLine, Qt::FlatCap));
        // The same segment count as in band_polygon keeps the line's bends in step with the band's
        // edges.
        const int pieces = std::max(
            4, static_cast<int>((band.to_angle - band.from_angle) / FULL_TURN * ARC_SEGMENTS));
        QPolygonF line;
        for (int i = 0; i <= pieces; ++i) {
            line << on_circle(RING_RADIUS,
                              band.from_angle + (band.to_angle - band.from_angle) * i / pieces);
        }
        painter.drawPolyline(line);
    } else if (band.mark == RingBand::Mark::ticks) {
        painter.setPen(QPen(mark_colour_dark(), TICK_WIDTH, Qt::SolidLine, Qt::FlatCap));
        // Ticks stand still on the dial while the band shrinks past them.
        const double first =
            START_ANGLE + std::ceil((band.from_angle - START_ANGLE) / TICK_STEP) * TICK_STEP;
        // Rounding up to a whole step fixes the ticks to the dial. A band starting at 5/7 of a
        // turn lies 11.43 steps in, so its first tick is at step 12; the band's end gets no tick
        // of its own.
        for (double angle = first; angle < band.to_angle; angle += TICK_STEP) {
            painter.drawLine(on_circle(INNER_RADIUS, angle), on_circle(OUTER_RADIUS, angle));
        }
    }
}

} // namespace map

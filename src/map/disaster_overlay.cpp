/*
 * Lays a tint and the shelter discs over the map while a hazard phase calls for it. The setters
 * store phase, shelters and world size and ask for a full redraw only when the picture changes,
 * while step_frame() repaints just the pulsing discs. With clarity on, the work is split:
 * paintEvent() tints only what lies outside the map area, and paint_under_figures() draws the
 * area's tint and discs with the canvas's painter. Discs are computed in this widget's
 * coordinates, so whatever goes to the canvas is first shifted by the map area's corner.
 */
#include "map/disaster_overlay.h"

#include "map/world_scale.h"
#include "platform/clock.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace map {

namespace {

// Whether the map is tinted in this phase: in every phase but calm, one the
// client does not know included.
bool tints(match::HazardPhase phase) {
    switch (phase) {
    case match::HazardPhase::Calm:
        return false;
    case match::HazardPhase::Warning:
    case match::HazardPhase::Disaster:
    case match::HazardPhase::Other:
        return true;
    }
    return true;
}

// Whether the shelters pulse: only while the hazard is coming.
bool pulses(match::HazardPhase phase) {
    switch (phase) {
    case match::HazardPhase::Warning:
        return true;
    case match::HazardPhase::Calm:
    case match::HazardPhase::Disaster:
    case match::HazardPhase::Other:
        return false;
    }
    return false;
}

} // namespace

DisasterOverlay::DisasterOverlay(const platform::Clock& clock, QWidget* parent)
    : QWidget(parent), _clock(clock) {
    setObjectName(QStringLiteral("DisasterOverlay"));
    // The overlay covers the map, so mouse events have to pass through to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DisasterOverlay::set_map_view(QWidget* map_area) {
    // The filter moves from the old area to the new one, so that only the current area's changes
    // cause redraws.
    if (_map_area != nullptr) {
        _map_area->removeEventFilter(this);
    }
    _map_area = map_area;
    if (map_area != nullptr) {
        map_area->installEventFilter(this);
    }
    if (draws_tint()) {
        redraw();
    }
}

void DisasterOverlay::set_world_size(int world_w, int world_h) {
    if (world_w == _world_w && world_h == _world_h) {
        return;
    }
    _world_w = world_w;
    _world_h = world_h;
    // In calm nothing is drawn, so nothing changes.
    if (draws_tint()) {
        redraw();
    }
}

void DisasterOverlay::set_disaster(match::HazardPhase phase, double,
                                   const QList<match::ShelterRecord>& shelters) {
    // Equal data returns early, so repeating the same state costs no repaint. The unnamed number
    // has no part in the picture.
    if (phase == _phase && shelters == _shelters) {
        return;
    }
    // The old state is noted before the change: going from a tinted phase to calm still needs one
    // redraw to wipe the tint away.
    const bool drew = draws_tint();
    _phase = phase;
    _shelters = shelters;
    if (drew || draws_tint()) {
        redraw();
    }
}

bool DisasterOverlay::pulsing() const {
    return pulses(_phase) && !_shelters.isEmpty();
}

void DisasterOverlay::step_frame() {
    if (!pulsing()) {
        return;
    }
    // Only the discs change: each repaints its own square.
    ++_redraw_requests;
    const QPointF origin = map_area_rect().topLeft();
    for (const Disc& disc : discs(_clock.monotonic_ms())) {
        // The extra pixel on each side takes in the antialiased rim. A disc at (100, 80) with
        // radius 20 repaints x from 79 to 121.
        const QRectF box = QRectF(disc.centre - QPointF(disc.radius, disc.radius),
                                  QSizeF(2.0 * disc.radius, 2.0 * disc.radius))
                               .adjusted(-1.0, -1.0, 1.0, 1.0);
        // With clarity on the discs are the canvas's to draw, so updating this widget would not
        // make them pulse; the request goes there in area coordinates.
        if (_clarity) {
            if (_underlay_repaint) {
                _underlay_repaint(box.translated(-origin));
            }
        } else {
            update(box.toAlignedRect());
        }
    }
}

void DisasterOverlay::redraw() {
    ++_redraw_requests;
    update();
    // The null rectangle stands in place of a disc's box, as this request is not about one disc.
    if (_clarity && _underlay_repaint) {
        _underlay_repaint(QRectF());
    }
}

void DisasterOverlay::paint_tint(QPainter& painter, const QRegion& region, QSize size) const {
    // The filled picture is kept until a different size is asked for. Size is the only thing
    // compared, so a tint that varied over time would not show up here.
    if (_tint_picture.size() != size) {
        _tint_picture = QPixmap(size);
        _tint_picture.fill(tint());
    }
    // One rectangle of clip at a time keeps the blit on its direct path.
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawPixmap(part.topLeft(), _tint_picture, part);
    }
    // This leaves the painter with no clip at all, not with the one it came with. A caller that
    // needs its own clip back has to save and restore the painter.
    painter.setClipping(false);
}

bool DisasterOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _map_area && draws_tint() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        redraw();
    }
    return QWidget::eventFilter(watched, event);
}

void DisasterOverlay::resizeEvent(QResizeEvent*) {
    if (draws_tint()) {
        redraw();
    }
}

// The setters, the filter and both painting paths ask this first, so a calm phase or an empty
// widget costs no drawing.
bool DisasterOverlay::draws_tint() const {
    return tints(_phase) && width() > 0 && height() > 0;
}

double DisasterOverlay::shelter_blink(match::HazardPhase phase, std::int64_t monotonic_ms) {
    if (!pulses(phase)) {
        return 1.0;
    }
    // While the shelters pulse the factor runs from 0.55 to 1.0, with 0.775 at time 0; one pulse
    // takes 2 * pi times the divisor.
    const double t = static_cast<double>(monotonic_ms) / BLINK_PERIOD_DIVISOR_MS;
    return 0.55 + 0.45 * (0.5 + 0.5 * std::sin(t));
}

QList<DisasterOverlay::Disc> DisasterOverlay::discs(std::int64_t monotonic_ms) const {
    QList<Disc> out;
    if (!draws_tint() || _map_area == nullptr || _shelters.isEmpty()) {
        return out;
    }
    // The markers' placement, so that a figure the world counts inside a
    // shelter is drawn inside its disc.
    const std::optional<WorldPlacement> placement =
        place_world(QSizeF(_map_area->size()), _world_w, _world_h);
    if (!placement) {
        return out;
    }
    const QPointF offset = map_area_rect().topLeft();
    QColor colour = look::overlays::SHELTER;
    // The factor is halved, so a pulsing disc's alpha moves between 0.275 and 0.5, and a steady
    // one stays at 0.5.
    colour.setAlphaF(static_cast<float>(0.5 * shelter_blink(_phase, monotonic_ms)));
    out.reserve(_shelters.size());
    for (const match::ShelterRecord& shelter : _shelters) {
        // World units become pixels with the same scale for place and radius: at scale 0.5 a
        // radius of 40 is drawn as 20.
        out.append(Disc{offset + placement->to_area(QPointF(shelter.x, shelter.y)),
                        shelter.radius * placement->scale, colour});
    }
    return out;
}

void DisasterOverlay::set_clarity(bool on) {
    if (on == _clarity) {
        return;
    }
    _clarity = on;
    // Switching changes who draws the map area's share, so a visible tint has to be painted anew.
    if (draws_tint()) {
        redraw();
    }
}

QRectF DisasterOverlay::map_area_rect() const {
    if (_map_area == nullptr) {
        return {};
    }
    // Going through global coordinates works wherever the two widgets sit in the widget tree, as
    // neither has to be the other's parent.
    const QPointF offset = _map_area->mapToGlobal(QPointF(0, 0)) - mapToGlobal(QPointF(0, 0));
    return {offset, QSizeF(_map_area->size())};
}

void DisasterOverlay::paint_under_figures(QPainter& painter) const {
    if (!_clarity || !draws_tint() || _map_area == nullptr) {
        return;
    }
    painter.save();
    // The canvas paints one rectangle at a time.
    const QRect area(QPoint(), _map_area->size());
    // Without a clip the whole area counts as exposed. With one, its bounding rectangle is used,
    // cut to the area so that the tint never reaches past it.
    const QRect exposed =
        painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() & area : area;
    paint_tint(painter, QRegion(exposed), _map_area->size());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF origin = map_area_rect().topLeft();
    for (const Disc& disc : discs(_clock.monotonic_ms())) {
        painter.setBrush(disc.colour);
        // The canvas counts from the map area's corner: with that corner at (300, 40), a disc
        // centre at (340, 120) is drawn at (40, 80).
        painter.drawEllipse(disc.centre - origin, disc.radius, disc.radius);
    }
    painter.restore();
}

void DisasterOverlay::paintEvent(QPaintEvent* event) {
    if (!draws_tint()) {
        return;
    }
    QPainter painter(this);
    if (_clarity && _map_area != nullptr) {
        // The map area's share is drawn under the figures by the canvas.
        const QRegion outside = QRegion(rect()) - QRegion(map_area_rect().toAlignedRect());
        // Tinting the map area here as well would lay the tint on it twice. The discs are skipped
        // for the same reason.
        paint_tint(painter, event->region() & outside, size());
        return;
    }
    paint_tint(painter, event->region(), size());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Disc& disc : discs(_clock.monotonic_ms())) {
        painter.setBrush(disc.colour);
        painter.drawEllipse(disc.centre, disc.radius, disc.radius);
    }
}

} // namespace map

#pragma once

#include "look/palette.h"

#include "match/view_records.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace map {

// Tints the whole map panel dark red in every hazard phase but "calm" and
// draws the shelters as green discs over the map area, pulsing while the
// hazard phase is "warning". It never takes clicks, so the buttons under it
// stay usable.
class DisasterOverlay final : public QWidget {
    Q_OBJECT
public:
    static QColor tint() { return look::overlays::HAZARD_TINT; }
    static constexpr double BLINK_PERIOD_DIVISOR_MS = 280.0;

    // One shelter as drawn, in the overlay's own pixels.
    struct Disc {
        QPointF centre;
        double radius = 0.0;
        QColor colour;
    };

    DisasterOverlay(const platform::Clock& clock, QWidget* parent = nullptr);

    // The map area the shelters are placed on; redraws when its size changes.
    void set_map_view(QWidget* map_area);
    void set_world_size(int world_w, int world_h);
    void set_disaster(match::HazardPhase phase, double remaining_sec,
                      const QList<match::ShelterRecord>& shelters);
    // Redraws every frame while shelters pulse.
    void step_frame();
    // Whether the shelters pulse, and so change every frame.
    [[nodiscard]] bool pulsing() const;

    // Hazard clarity: the tint and the shelters over the map area are drawn
    // under the figures (by paint_under_figures, which the map's canvas
    // calls) instead of over them; the overlay then tints only the rest of
    // the panel, the banner included.
    void set_clarity(bool on);
    // Where the canvas repaints the underlay: part of it (in the map area's
    // pixels), or all of it for a null rectangle.
    using UnderlayRepaint = std::function<void(const QRectF&)>;
    void set_underlay_repaint(UnderlayRepaint repaint) { _underlay_repaint = std::move(repaint); }
    // The tint and the shelter discs over the map area, in the map area's
    // own pixels; nothing in calm or without clarity.
    void paint_under_figures(QPainter& painter) const;

    // Whether a redraw now fills the tint.
    [[nodiscard]] bool draws_tint() const;
    // The discs a redraw at this monotonic time draws.
    [[nodiscard]] QList<Disc> discs(std::int64_t monotonic_ms) const;
    [[nodiscard]] static double shelter_blink(match::HazardPhase phase, std::int64_t monotonic_ms);
    [[nodiscard]] match::HazardPhase phase() const { return _phase; }
    // How many redraws were asked for, so that tests see when it repaints.
    [[nodiscard]] int redraw_requests() const { return _redraw_requests; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The map area's rectangle in the overlay's pixels.
    [[nodiscard]] QRectF map_area_rect() const;

    void redraw();
    // The tint over rects of a painter's device, blitted from a picture of
    // one size: a translucent fill of that size would be spread over the
    // raster engine's thread pool, whose wake-ups cost more than the fill.
    void paint_tint(QPainter& painter, const QRegion& region, QSize size) const;

    const platform::Clock& _clock;
    match::HazardPhase _phase = match::HazardPhase::Calm;
    QList<match::ShelterRecord> _shelters;
    double _world_w = 640.0;
    double _world_h = 360.0;
    QPointer<QWidget> _map_area;
    int _redraw_requests = 0;
    bool _clarity = false;
    UnderlayRepaint _underlay_repaint;
    mutable QPixmap _tint_picture;
};

} // namespace map

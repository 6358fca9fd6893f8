/*
 * Draws registered label panels in a widget laid over a graphics view, following the scene's own
 * transforms. refresh() records how each shown panel lies and looks, compares that with the
 * previous record and asks Qt to repaint the old and new places together. paintEvent() does not
 * read that record but collects the shown panels again, so both depend on shown_panels() and
 * _scene_to_layer().
 */
#include "map/call_layer.h"

#include "map/label_panel.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>

namespace map {

CallLayer::CallLayer(const QGraphicsView& view, QWidget* parent) : QWidget(parent), _view(view) {
    setObjectName(QStringLiteral("CallLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CallLayer::add(LabelPanel* panel, const QGraphicsObject* marker) {
    panel->set_drawn_by_layer(true);
    _panels.push_back({panel, marker});
}

std::vector<LabelPanel*> CallLayer::shown_panels() const {
    std::vector<std::pair<double, LabelPanel*>> shown;
    for (const Entry& entry : _panels) {
        LabelPanel* panel = entry.panel.data();
        // An entry whose marker is gone is skipped here, but stays in the list until its panel is
        // gone too.
        if (panel != nullptr && entry.marker != nullptr && panel->isVisible() &&
            panel->scene() != nullptr && panel->effectiveOpacity() > 0.0) {
            shown.emplace_back(entry.marker->zValue(), panel);
        }
    }
    // The markers' draw order; equal ones keep the order they were added in.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LabelPanel*> panels;
    panels.reserve(shown.size());
    for (const auto& [z, panel] : shown) {
        panels.push_back(panel);
    }
    return panels;
}

QTransform CallLayer::_scene_to_layer() const {
    const QWidget* viewport = _view.viewport();
    // Both corners are taken in the shared window, so neither widget has to be the other's
    // ancestor: a viewport at (210, 40) and a layer at (200, 40) give (10, 0).
    const QPoint offset = viewport->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    return _view.viewportTransform() * QTransform::fromTranslate(offset.x(), offset.y());
}

void CallLayer::refresh() {
    std::erase_if(_panels, [](const Entry& entry) { return entry.panel.isNull(); });
    const QTransform to_layer = _scene_to_layer();
    std::vector<Drawn> calls;
    for (const LabelPanel* panel : shown_panels()) {
        calls.push_back(Drawn{panel, panel->sceneTransform() * to_layer, panel->effectiveOpacity(),
                              panel->look_revision()});
    }
    // Order counts in this comparison, so panels that merely swap places are repainted too.
    if (calls == _drawn_calls) {
        return;
    }
    QRegion now;
    for (const Drawn& call : calls) {
        now += call.transform.mapRect(call.panel->boundingRect())
                   .toAlignedRect()
                   .adjusted(-2, -2, 2, 2);
    }
    // The old region has to be included, or a panel that moved or was hidden would leave its last
    // image behind.
    const QRegion dirty = now + _drawn;
    _drawn = now;
    _drawn_calls = std::move(calls);
    if (!dirty.isEmpty()) {
        update(dirty);
    }
}

void CallLayer::paintEvent(QPaintEvent*) {
    const std::vector<LabelPanel*> shown = shown_panels();
    if (shown.empty()) {
        return;
    }
    QPainter painter(this);
    const QWidget* viewport = _view.viewport();
    const QPoint offset = viewport->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
    // Set while the painter is still in layer coordinates; the transforms set below do not move
    // this clip.
    painter.setClipRect(QRect(offset, viewport->size()));
    const QTransform to_layer = _scene_to_layer();
    for (const LabelPanel* panel : shown) {
        painter.setTransform(panel->sceneTransform() * to_layer);
        painter.setOpacity(panel->effectiveOpacity());
        panel->paint_cached(painter);
    }
}

} // namespace map

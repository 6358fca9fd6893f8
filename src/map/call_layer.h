#pragma once

#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <vector>

class QGraphicsObject;
class QGraphicsView;

namespace map {

class LabelPanel;

// The layer where the figures' calls are drawn: the head texts (oath,
// suspicion, defuse) and the player's own foot note. It lies over the map
// area above every marker and above the hazard tint and its shelters, so a
// later marker's figure or number, the tint or a shelter never covers a
// call. The panels stay items of their markers, which place, scale, fade,
// show and hide them; the scene only stops drawing them. Among themselves
// they keep the markers' order: the player's own on top, then later above
// earlier.
class CallLayer final : public QWidget {
    Q_OBJECT
public:
    // view shows the scene the panels live in; the layer covers parent.
    CallLayer(const QGraphicsView& view, QWidget* parent);

    // From now on panel is drawn here instead of in the scene, in the draw
    // order of marker, the item that holds it.
    void add(LabelPanel* panel, const QGraphicsObject* marker);
    // The panels drawn here now: shown, in a scene, in drawing order.
    [[nodiscard]] std::vector<LabelPanel*> shown_panels() const;
    // Once a frame: repaints where calls were or are, and nothing else;
    // nothing when every call looks and lies as at the last frame.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QTransform _scene_to_layer() const;

    struct Entry {
        QPointer<LabelPanel> panel;
        QPointer<const QGraphicsObject> marker;
    };

    const QGraphicsView& _view;
    std::vector<Entry> _panels;
    // How one shown call was drawn: where, how faded, which look.
    struct Drawn {
        const LabelPanel* panel = nullptr;
        QTransform transform;
        double opacity = 0.0;
        quint64 look_revision = 0;

        friend bool operator==(const Drawn&, const Drawn&) = default;
    };

    // Where the calls were drawn last, in the layer's coordinates.
    QRegion _drawn;
    std::vector<Drawn> _drawn_calls;
};

} // namespace map

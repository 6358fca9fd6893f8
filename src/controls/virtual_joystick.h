#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

class QMouseEvent;
class QPaintEvent;

namespace controls {

// An on-screen joystick: a finger (or the mouse) drags the knob from the
// centre of a round base. Its value is the knob's offset as a share of the
// base's radius, each component in -1..1 (x to the right, y downward),
// never beyond the unit circle; letting go brings it back to (0, 0).
class VirtualJoystick : public QWidget {
    Q_OBJECT
public:
    explicit VirtualJoystick(QWidget* parent = nullptr);

    [[nodiscard]] QPointF value() const { return _value; }
    // Brings the knob back to the centre, as when the finger lifts.
    void release();
    [[nodiscard]] QSize sizeHint() const override { return {160, 160}; }

signals:
    void value_changed(QPointF value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] double _radius() const;
    void _steer_to(QPointF position);
    void _set_value(QPointF value);

    QPointF _value;
    // The touch point that steers, while one does.
    std::optional<int> _touch_id;
};

} // namespace controls

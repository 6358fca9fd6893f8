#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

class QPaintEvent;

namespace controls {

// A round on-screen button that is held while a finger (or the mouse) rests
// on it. It answers touches itself, so that it works while another finger
// steers the joystick. pressed() and released() tell when it goes down and up.
class TouchButton : public QAbstractButton {
    Q_OBJECT
public:
    // The caption is our own short text; action names the input action the
    // button presses.
    TouchButton(const QString& object_name, const QString& caption, QString action,
                QWidget* parent = nullptr);

    [[nodiscard]] const QString& action() const { return _action; }

    // The image drawn in the normal state, scaled to the button.
    void set_normal_image(const QImage& image);
    [[nodiscard]] const QImage& normal_image() const { return _normal_image; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _set_held(bool held);

    QString _action;
    QImage _normal_image;
};

} // namespace controls

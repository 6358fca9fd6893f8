#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace map {

// The disc-shaped avatar with a figure's number, used by the side panel's
// figure rows. Its colour_from_entity_id gives every figure its colour, so a
// figure wears the same colour on its marker and in the side panel.
class EntityBody : public QWidget {
    Q_OBJECT
public:
    static constexpr int BODY_SIZE = 30;
    static constexpr double BODY_RADIUS = 15.0;
    static constexpr double BODY_SATURATION = 0.65;
    static constexpr double BODY_VALUE = 0.9;
    static constexpr int NUMBER_PIXEL_SIZE = 11;
    static constexpr int SMALLEST_NUMBER_PIXEL_SIZE = 7;
    // The number keeps this much of the disc's width free on each side.
    static constexpr int NUMBER_SIDE_MARGIN = 2;

    explicit EntityBody(QWidget* parent = nullptr);

    // The colour of the figure with this entity id: the same id gives the
    // same colour on every call and in every run; ids spread over the hue
    // circle at one saturation and value.
    [[nodiscard]] static QColor color_from_entity_id(const QString& entity_id);

    void set_body_color(const QColor& colour);
    void set_number(const QString& text);
    // True turns the number black, false gives it the theme's text colour.
    void set_highlight(bool on);

    [[nodiscard]] QColor body_color() const { return _body_color; }
    [[nodiscard]] QString number() const;
    [[nodiscard]] QColor number_color() const;
    // The pixel size the number is drawn at, after fitting it to the disc.
    [[nodiscard]] int number_pixel_size() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The number's look lives in the label's own style sheet, which beats a
    // program-wide sheet that would otherwise give it that sheet's colour and
    // size; its size shrinks until the number fits inside the disc.
    void _restyle_number();

    QColor _body_color = QColor::fromRgbF(0.0, 0.0, 1.0, 1.0);
    QColor _number_color;
    QLabel* _number_label = nullptr;
};

} // namespace map

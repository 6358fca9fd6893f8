#pragma once

#include "look/avatar_disc.h"
#include "look/palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace panel {

// The disc-shaped avatar with a figure's number, used by the side panel's
// rows; a figure's disc takes look::color_from_entity_id, the colour its
// marker wears on the map.
class EntityBody : public QWidget {
    Q_OBJECT
public:
    static constexpr int BODY_SIZE = look::avatar_disc::SIZE;
    static constexpr double BODY_RADIUS = look::avatar_disc::RADIUS;
    static constexpr int NUMBER_PIXEL_SIZE = look::avatar_disc::NUMBER_PIXEL_SIZE;
    static constexpr int SMALLEST_NUMBER_PIXEL_SIZE = look::avatar_disc::SMALLEST_NUMBER_PIXEL_SIZE;
    static constexpr int NUMBER_SIDE_MARGIN = look::avatar_disc::NUMBER_SIDE_MARGIN;

    explicit EntityBody(QWidget* parent = nullptr);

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
    // Gives the number label its colour and its size fitted to the disc.
    void _restyle_number();

    QColor _body_color = look::rings::BODY_INITIAL;
    QColor _number_color;
    QLabel* _number_label = nullptr;
};

} // namespace panel

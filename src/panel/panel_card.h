#pragma once

#include "look/palette.h"

#include <QColor>
#include <QFrame>

namespace panel {

// A rounded panel of one fill colour with an optional border, drawn by hand
// so the side panel needs no style sheet (a style sheet would stop the
// panel's palette from reaching the widgets inside).
class PanelCard final : public QFrame {
    Q_OBJECT
public:
    explicit PanelCard(QWidget* parent = nullptr);

    void set_look(const QColor& fill, const QColor& border = Qt::transparent, int border_width = 0,
                  double corner_radius = 6.0);

    [[nodiscard]] QColor fill() const { return _fill; }
    [[nodiscard]] QColor border() const { return _border; }
    [[nodiscard]] int border_width() const { return _border_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _fill = look::side_panel::CARD_DEFAULT_FILL;
    QColor _border = Qt::transparent;
    int _border_width = 0;
    double _corner_radius = 6.0;
};

} // namespace panel

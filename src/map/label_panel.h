#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace map {

// A small flat panel with one line of plain text on the map: the number
// panel, the head text and the foot note of a marker. It is drawn into its
// own cache and redrawn only when its text or look changes, so a moving
// marker only blits it.
class LabelPanel final : public QGraphicsObject {
    Q_OBJECT
public:
    struct Style {
        QColor background = Qt::transparent;
        QColor border = Qt::transparent;
        double border_width = 0.0;
        double corner_radius = 0.0;

        friend bool operator==(const Style&, const Style&) = default;
    };

    explicit LabelPanel(QGraphicsItem* parent = nullptr);

    // Plain text: markup in a nickname or head text is shown as it is.
    void set_text(const QString& text);
    [[nodiscard]] const QString& text() const { return _text; }
    void set_font(const QFont& font);
    [[nodiscard]] const QFont& font() const { return _font; }
    void set_text_color(const QColor& colour);
    [[nodiscard]] QColor text_color() const { return _text_colour; }
    void set_style(const Style& style);
    [[nodiscard]] const Style& style() const { return _style; }
    // A dark band around the glyphs that keeps the text readable on any
    // background; a width of 0 (the default) draws plain text.
    void set_text_outline(const QColor& colour, double outline_px);

    // Another layer draws the panel (see CallLayer): the scene then draws
    // nothing of it, while its place, scale, opacity and visibility still
    // come from the scene.
    void set_drawn_by_layer(bool drawn_by_layer);
    [[nodiscard]] bool drawn_by_layer() const { return _drawn_by_layer; }
    // Draws the panel in its own coordinates, as the scene would.
    void paint_content(QPainter& painter) const;
    // The same from a picture kept until the panel's look changes: what the
    // layer draws every frame.
    void paint_cached(QPainter& painter) const;
    // Counts the changes of the panel's look, so that the layer that draws
    // it sees whether it must repaint.
    [[nodiscard]] quint64 look_revision() const { return _look_revision; }
    // Where the text's glyphs lie in the panel's own coordinates (see
    // OutlinedText::fill_coverage).
    [[nodiscard]] QImage text_coverage() const;

    // The smallest box the text fits in, without padding.
    [[nodiscard]] QSizeF label_size() const;
    void set_size(QSizeF size);
    [[nodiscard]] QSizeF size() const { return _size; }

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString _text;
    QFont _font;
    QColor _text_colour;
    Style _style;
    QColor _outline_colour = Qt::transparent;
    double _outline_px = 0.0;
    bool _drawn_by_layer = false;
    QSizeF _size;
    mutable std::optional<QSizeF> _label_size;
    mutable QImage _cached;
    quint64 _look_revision = 0;
};

} // namespace map

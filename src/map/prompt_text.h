#pragma once

#include "look/palette.h"

#include "map/outlined_text.h"

#include <QPixmap>
#include <QWidget>

namespace map {

// A widget that shows one line of plain text with a dark outline (see
// OutlinedText): the banner's text and the defuse prompt. It keeps its own
// font, so the program's style sheet, which sets every widget's font, does
// not change it.
class PromptText final : public QWidget {
    Q_OBJECT
public:
    static QColor outline_colour() { return look::marker::PROMPT_OUTLINE; }
    static constexpr double OUTLINE_PX = 2.5;

    explicit PromptText(QWidget* parent = nullptr);

    void set_text(const QString& text);
    [[nodiscard]] const QString& text() const { return _look.text; }
    void set_text_font(const QFont& font);
    void set_fill(const QColor& colour);
    [[nodiscard]] const QColor& fill() const { return _look.fill; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Where the glyphs' fill lies, at the widget's size.
    [[nodiscard]] QImage fill_coverage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text changed: the picture is drawn anew when next needed.
    void _changed();

    OutlinedText _look;
    // The text as drawn while a fade shows it, kept until it changes.
    QPixmap _picture;
};

} // namespace map

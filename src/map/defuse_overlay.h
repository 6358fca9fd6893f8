#pragma once

#include "look/palette.h"

#include <QString>
#include <QWidget>

class QFrame;

namespace map {

class PromptText;

// Lies over the map area while a bomb on the player is exposed: which key
// defuses it, and the time left as a red bar that shrinks.
class DefuseOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr double DEFUSE_WIDTH_RATIO = 0.5;
    static QColor fill_colour() { return look::overlays::DEFUSE_FILL; }

    explicit DefuseOverlay(QWidget* parent = nullptr);

    // The text with the display name of the defuse key; set once, when the
    // map panel is made.
    void set_key_name(const QString& key_name);
    // Shown exactly while visible is true and ratio above 0.
    void set_defuse(bool visible, double ratio);
    // One frame: the content box's width and the bar's length.
    void step_frame();
    // The map area it lies over and takes its width from; by default its
    // parent. When it is not the parent, the overlay follows its place.
    void set_map_area(QWidget* area);
    // Takes the map area's place again (after the panel's layout changed).
    void follow_map_area() { _follow_area_now(); }

    [[nodiscard]] bool shown() const { return _shown; }
    [[nodiscard]] double ratio() const { return _ratio; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] QWidget* inner() const { return _inner; }
    [[nodiscard]] QFrame* progress_row() const { return _row; }
    [[nodiscard]] QFrame* fill() const { return _fill; }
    [[nodiscard]] PromptText& text_item() const { return *_label; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QWidget* _area() const;
    void _follow_area_now();

    QWidget* _map_area = nullptr;
    QWidget* _inner = nullptr;
    PromptText* _label = nullptr;
    QFrame* _row = nullptr;
    QFrame* _fill = nullptr;
    bool _shown = false;
    double _ratio = 0.0;
};

} // namespace map

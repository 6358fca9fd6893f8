#pragma once

#include "panel/row_look.h"

#include <QLabel>
#include <QWidget>

namespace panel {

class ElidedLabel;
class EntityBody;

// One row of the side panel's list, a seat in the lobby or a figure during
// play: a coloured background, the avatar circle, one label, and at the end
// a badge word for what the background's colour says. The row and
// its children let pointer events through to the list, so the wheel scrolls
// the list wherever the pointer is.
class ListRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int CIRCLE_LABEL_SPACING = 6;
    static constexpr int LABEL_PIXEL_SIZE = 12;

    explicit ListRow(QWidget* parent = nullptr);

    // Brings the row to the given look, touching only what differs, so a
    // row handed the look it already has neither relayouts nor repaints.
    void show_look(const RowLook& look);

    // What the widgets show now, read back from them.
    [[nodiscard]] RowLook shown_look() const;
    [[nodiscard]] EntityBody& avatar() const { return *_avatar; }
    [[nodiscard]] ElidedLabel& label() const { return *_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    EntityBody* _avatar;
    ElidedLabel* _label;
    QLabel* _badge;
};

} // namespace panel

/*
 * Refits the child whenever the box is resized, a child is added or the ratio changes; all three
 * paths end in place_child, which applies child_rect to the current size.
 */
#include "map/aspect_ratio_box.h"

#include <QChildEvent>
#include <QResizeEvent>

#include <cmath>

namespace map {

AspectRatioBox::AspectRatioBox(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AspectRatioBox::set_ratio(double width_over_height) {
    // Zero, negative and NaN ratios leave the old one in place, so child_rect never divides by
    // zero.
    if (width_over_height > 0.0) {
        _ratio = width_over_height;
        place_child();
    }
}

QRect AspectRatioBox::child_rect(QSize box) const {
    if (box.width() <= 0 || box.height() <= 0) {
        return {};
    }
    int width = box.width();
    int height = static_cast<int>(std::lround(width / _ratio));
    // Full width is tried first. At 16:9 a box of 800 x 400 would need height 450, so height
    // becomes 400, width 711 and the left edge 44.
    if (height > box.height()) {
        height = box.height();
        width = static_cast<int>(std::lround(height * _ratio));
    }
    return {(box.width() - width) / 2, (box.height() - height) / 2, width, height};
}

void AspectRatioBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_child();
}

void AspectRatioBox::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added()) {
        place_child();
    }
}

void AspectRatioBox::place_child() {
    QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (child != nullptr) {
        child->setGeometry(child_rect(size()));
    }
}

} // namespace map

/*
 * Shows a key prompt and a shrinking bar over the map area. set_defuse() only records the state
 * and shows or hides the widget; step_frame() later turns the recorded ratio into widths, so it
 * has to run for the bar to move. When the map area is a widget other than the parent, an event
 * filter on it keeps this overlay on the same rectangle.
 */
#include "map/defuse_overlay.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "look/style_sheets.h"
#include "map/prompt_text.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace map {

DefuseOverlay::DefuseOverlay(QWidget* parent) : QWidget(parent) {
    // It tells, it does not take clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(look::style_sheet_resource(QStringLiteral(":/map/defuse_overlay.qss"),
                                             {{QStringLiteral("fill"), fill_colour()}}));
    auto* centring = new QVBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);

    _inner = new QFrame(this);
    _inner->setObjectName(QStringLiteral("Inner"));
    centring->addWidget(_inner, 0, Qt::AlignCenter);

    auto* box = new QVBoxLayout(_inner);
    box->setContentsMargins(22, 16, 22, 18);
    box->setSpacing(12);
    _label = new PromptText(_inner);
    _label->set_text_font(look::ui_font(22, true));
    _label->set_fill(look::overlays::DEFUSE_TEXT);
    box->addWidget(_label);

    _row = new QFrame(_inner);
    _row->setObjectName(QStringLiteral("ProgressRow"));
    _row->setFixedHeight(14);
    box->addWidget(_row);
    // The fill belongs to no layout, since its width is the reading; step_frame() sets its
    // geometry.
    _fill = new QFrame(_row);
    _fill->setObjectName(QStringLiteral("ProgressBg"));
    set_key_name(QStringLiteral("?"));
    hide();
}

void DefuseOverlay::set_key_name(const QString& key_name) {
    _label->set_text(QStringLiteral("你被安置炸弹，立即按%1键拆除！").arg(key_name));
}

QString DefuseOverlay::text() const {
    return _label->text();
}

void DefuseOverlay::set_defuse(bool visible, double ratio) {
    // The stored ratio is clamped for the bar, so 1.5 draws a full one. A ratio of 0 or less hides
    // the overlay even when visible is true.
    _ratio = std::clamp(ratio, 0.0, 1.0);
    _shown = visible && ratio > 0.0;
    setVisible(_shown);
}

void DefuseOverlay::step_frame() {
    if (!_shown) {
        return;
    }
    const QWidget* area = _area();
    if (area == nullptr || area->width() <= 0) {
        return;
    }
    // An 800 pixel wide area gives the box at least 400. It is a minimum, so a longer prompt can
    // still widen the box.
    _inner->setMinimumWidth(static_cast<int>(std::lround(area->width() * DEFUSE_WIDTH_RATIO)));
    if (_row->width() > 0) {
        _fill->setGeometry(0, 0, static_cast<int>(std::lround(_row->width() * _ratio)),
                           _row->height());
    }
}

} // namespace map

namespace map {

QWidget* DefuseOverlay::_area() const {
    return _map_area != nullptr ? _map_area : parentWidget();
}

void DefuseOverlay::set_map_area(QWidget* area) {
    // The old area lets go first; otherwise its moves and resizes would still come through this
    // filter.
    if (_map_area != nullptr) {
        _map_area->removeEventFilter(this);
    }
    _map_area = area;
    if (area != nullptr && area != parentWidget()) {
        area->installEventFilter(this);
        _follow_area_now();
    }
}

bool DefuseOverlay::eventFilter(QObject* watched, QEvent* event) {
    // By the time these events arrive the area already has its new geometry, so it can be read at
    // once. The event is passed on, not swallowed.
    if (watched == _map_area &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        _follow_area_now();
    }
    return QWidget::eventFilter(watched, event);
}

void DefuseOverlay::_follow_area_now() {
    if (_map_area == nullptr || parentWidget() == nullptr || _map_area == parentWidget()) {
        return;
    }
    // Both corners are taken in window coordinates, as the area need not be a direct child of the
    // parent. An area at (300, 50) and a parent at (10, 10) give (290, 40).
    const QPoint corner =
        _map_area->mapTo(window(), QPoint()) - parentWidget()->mapTo(window(), QPoint());
    setGeometry(QRect(corner, _map_area->size()));
}

} // namespace map

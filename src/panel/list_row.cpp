/*
 * Builds one list row from an avatar, a label and a badge, and brings it to a RowLook in place.
 * show_look compares most parts with what the widgets hold and writes the differences; shown_look
 * gathers the same parts back into a RowLook. The background belongs to no child: it is kept in
 * the row and painted by paintEvent.
 */
#include "panel/list_row.h"

#include "look/fonts.h"
#include "look/palette.h"
#include "look/style_sheets.h"
#include "panel/elided_label.h"
#include "panel/entity_body.h"

#include <QHBoxLayout>
#include <QPainter>

namespace panel {

namespace {

constexpr double ROW_CORNER_RADIUS = 5.0;

} // namespace

ListRow::ListRow(QWidget* parent)
    : QWidget(parent), _avatar(new EntityBody(this)), _label(new ElidedLabel(this)),
      _badge(new QLabel(this)) {
    setObjectName(QStringLiteral("ListRow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _label->setFont(look::ui_font(LABEL_PIXEL_SIZE));

    // An empty seat hides its circle but keeps the row's shape.
    QSizePolicy circle_policy = _avatar->sizePolicy();
    circle_policy.setRetainSizeWhenHidden(true);
    _avatar->setSizePolicy(circle_policy);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(CIRCLE_LABEL_SPACING);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    // The stretch gives the label all the spare width, which keeps the badge at the row's right
    // end.
    row->addWidget(_label, 1);
    // Our own words, never a name: plain text all the same.
    _badge->setTextFormat(Qt::PlainText);
    _badge->setFont(look::ui_font(LABEL_PIXEL_SIZE));
    _badge->setObjectName(QStringLiteral("RowBadge"));
    _badge->setStyleSheet(
        look::own_text_sheet(look::side_panel::ROW_BADGE_TEXT, u"font-weight: bold;"));
    _badge->hide();
    row->addWidget(_badge, 0, Qt::AlignVCenter);
}

void ListRow::show_look(const RowLook& look) {
    // isVisibleTo asks whether the circle would show if the row did, so the comparison also holds
    // while the row or the panel is hidden; isVisible would be false then.
    if (_avatar->isVisibleTo(this) != look.circle_shown) {
        _avatar->setVisible(look.circle_shown);
    }
    _avatar->set_body_color(look.circle_colour);
    if (_avatar->number() != look.number) {
        _avatar->set_number(look.number);
    }
    _avatar->set_highlight(look.highlight);
    if (_label->text() != look.text) {
        _label->setText(look.text);
    }
    // Visibility changes only along with the text. That works because the badge starts out both
    // empty and hidden, so the two agree from the first look on.
    if (_badge->text() != look.badge) {
        _badge->setText(look.badge);
        _badge->setVisible(!look.badge.isEmpty());
    }
    // A reused row must also shrink again: a seat look asks for 32, a figure look leaves the
    // height at 0.
    if (minimumHeight() != look.minimum_height) {
        setMinimumHeight(look.minimum_height);
    }
    if (_background != look.background) {
        _background = look.background;
        // No child repaints for the background, so the row has to ask for its own repaint.
        update();
    }
}

RowLook ListRow::shown_look() const {
    return RowLook{
        .circle_shown = _avatar->isVisibleTo(this),
        .circle_colour = _avatar->body_color(),
        .number = _avatar->number(),
        // The number turns black exactly when highlighted.
        .highlight = _avatar->number_color() == look::avatar_disc::number_colour(true),
        .text = _label->text(),
        .badge = _badge->text(),
        .background = _background,
        .minimum_height = minimumHeight(),
    };
}

void ListRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    painter.drawRoundedRect(QRectF(rect()), ROW_CORNER_RADIUS, ROW_CORNER_RADIUS);
}

} // namespace panel

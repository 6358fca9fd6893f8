/*
 * Paints a coloured disc on the widget itself and lays a transparent child label with the number
 * over it. The setters return early when nothing changes. A new disc colour only schedules a
 * repaint, while a new number or highlight goes through _restyle_number, which reads the label's
 * text and the stored number colour, so these must be updated before it is called.
 */
#include "panel/entity_body.h"

#include "look/style_sheets.h"

#include <QLabel>
#include <QPainter>

namespace panel {

EntityBody::EntityBody(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EntityBody"));
    setMinimumSize(BODY_SIZE, BODY_SIZE);
    _number_label = new QLabel(this);
    _number_label->setObjectName(QStringLiteral("NumberLabel"));
    _number_label->setTextFormat(Qt::PlainText);
    _number_label->setAlignment(Qt::AlignCenter);
    // Gives the number its colour, size and look.
    set_highlight(false);
}

void EntityBody::set_body_color(const QColor& colour) {
    if (colour == _body_color) {
        return;
    }
    _body_color = colour;
    update();
}

void EntityBody::set_number(const QString& text) {
    if (text == _number_label->text()) {
        return;
    }
    _number_label->setText(text);
    // The font size depends on the text, so a new number needs its fit worked out again.
    _restyle_number();
}

QString EntityBody::number() const {
    return _number_label->text();
}

void EntityBody::set_highlight(bool on) {
    const QColor colour = look::avatar_disc::number_colour(on);
    // The stored colour starts out invalid, so the constructor's call gets past this check and
    // styles the label.
    if (colour == _number_color) {
        return;
    }
    _number_color = colour;
    _restyle_number();
}

QColor EntityBody::number_color() const {
    return _number_color;
}

int EntityBody::number_pixel_size() const {
    return _number_label->font().pixelSize();
}

void EntityBody::_restyle_number() {
    const QFont font = look::avatar_disc::number_font(_number_label->text());
    _number_label->setStyleSheet(look::own_text_sheet(
        _number_color,
        QStringLiteral("font-size: %1px; font-weight: bold; background: transparent;")
            .arg(font.pixelSize())));
    // The sheet sets the size the label draws at; the font mirrors it for
    // anyone who asks before the sheet is polished.
    _number_label->setFont(font);
}

QSize EntityBody::sizeHint() const {
    return {BODY_SIZE, BODY_SIZE};
}

QSize EntityBody::minimumSizeHint() const {
    return {BODY_SIZE, BODY_SIZE};
}

void EntityBody::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    look::avatar_disc::paint_disc(painter, _body_color);
}

// The label keeps its fixed size and top-left position even when a layout makes the widget larger.
void EntityBody::resizeEvent(QResizeEvent*) {
    // The label lies centred over the disc.
    _number_label->setGeometry(0, 0, BODY_SIZE, BODY_SIZE);
}

} // namespace panel

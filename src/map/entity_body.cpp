#include "map/entity_body.h"

#include "map/map_theme.h"

#include <QFontMetrics>
#include <QHashFunctions>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdint>

namespace map {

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

QColor EntityBody::color_from_entity_id(const QString& entity_id) {
    // qHash with an explicit seed is the same in every run, unlike the
    // process-seeded default.
    const std::uint64_t hash = qHash(entity_id, std::size_t{0});
    // The hash is unsigned already, so its absolute value is itself.
    const auto seed = static_cast<std::uint32_t>(hash % 2147483647u);
    QRandomGenerator generator(seed);
    const double hue = generator.generateDouble();
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(BODY_SATURATION),
                            static_cast<float>(BODY_VALUE), 1.0f);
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
    _restyle_number();
}

QString EntityBody::number() const {
    return _number_label->text();
}

void EntityBody::set_highlight(bool on) {
    const QColor colour = on ? QColor::fromRgbF(0.0, 0.0, 0.0, 1.0) : theme::text_colour();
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
    QFont font = theme::ui_font(NUMBER_PIXEL_SIZE, true);
    const int room = BODY_SIZE - 2 * NUMBER_SIDE_MARGIN;
    const QString text = _number_label->text();
    while (font.pixelSize() > SMALLEST_NUMBER_PIXEL_SIZE &&
           QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    _number_label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: bold; background: "
                       "transparent; }")
            .arg(_number_color.name(QColor::HexArgb))
            .arg(font.pixelSize()));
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_body_color);
    painter.drawEllipse(QPointF(BODY_RADIUS, BODY_RADIUS), BODY_RADIUS, BODY_RADIUS);
}

void EntityBody::resizeEvent(QResizeEvent*) {
    // The label lies centred over the disc.
    _number_label->setGeometry(0, 0, BODY_SIZE, BODY_SIZE);
}

} // namespace map

#include "map/entity_body.h"

#include "map/map_theme.h"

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
    _number_label->setFont(theme::ui_font(11, true));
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
    _number_label->setText(text);
}

QString EntityBody::number() const {
    return _number_label->text();
}

void EntityBody::set_highlight(bool on) {
    QPalette palette = _number_label->palette();
    palette.setColor(QPalette::WindowText,
                     on ? QColor::fromRgbF(0.0, 0.0, 0.0, 1.0) : theme::text_colour());
    _number_label->setPalette(palette);
}

QColor EntityBody::number_color() const {
    return _number_label->palette().color(QPalette::WindowText);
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

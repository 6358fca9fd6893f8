#include "panel/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace panel {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shown_text() const {
    const QRect area = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
    // Drawn as plain text whatever the text holds: a name such as "<b>x</b>"
    // shows its angle brackets.
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), shown_text(), foregroundRole());
}

} // namespace panel

#include "map/defuse_overlay.h"

#include "map/map_theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace map {

DefuseOverlay::DefuseOverlay(QWidget* parent) : QWidget(parent) {
    // It tells, it does not take clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centring = new QVBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);

    _inner = new QFrame(this);
    _inner->setObjectName(QStringLiteral("Inner"));
    _inner->setStyleSheet(QStringLiteral("QFrame#Inner { background: rgba(20, 16, 22, 215); "
                                         "border: 2px solid rgba(230, 64, 51, 200);"
                                         " border-radius: 10px; }"));
    centring->addWidget(_inner, 0, Qt::AlignCenter);

    auto* box = new QVBoxLayout(_inner);
    box->setContentsMargins(22, 16, 22, 18);
    box->setSpacing(12);
    _label = new QLabel(_inner);
    _label->setTextFormat(Qt::PlainText);
    _label->setAlignment(Qt::AlignCenter);
    _label->setFont(theme::ui_font(22, true));
    _label->setStyleSheet(QStringLiteral("color: rgb(255, 236, 230); background: transparent;"));
    box->addWidget(_label);

    _row = new QFrame(_inner);
    _row->setObjectName(QStringLiteral("ProgressRow"));
    _row->setFixedHeight(14);
    _row->setStyleSheet(QStringLiteral(
        "QFrame#ProgressRow { background: rgba(255, 255, 255, 40); border-radius: 7px; }"));
    box->addWidget(_row);
    _fill = new QFrame(_row);
    _fill->setObjectName(QStringLiteral("ProgressBg"));
    const QColor c = fill_colour();
    _fill->setStyleSheet(QStringLiteral("QFrame#ProgressBg { background: rgb(%1, %2, %3); "
                                        "border-radius: 7px; }")
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue()));
    set_key_name(QStringLiteral("?"));
    hide();
}

void DefuseOverlay::set_key_name(const QString& key_name) {
    _label->setText(QStringLiteral("你被安置炸弹，立即按%1键拆除！").arg(key_name));
}

QString DefuseOverlay::text() const {
    return _label->text();
}

void DefuseOverlay::set_defuse(bool visible, double ratio) {
    _ratio = std::clamp(ratio, 0.0, 1.0);
    _shown = visible && ratio > 0.0;
    setVisible(_shown);
}

void DefuseOverlay::step_frame() {
    if (!_shown) {
        return;
    }
    const QWidget* area = parentWidget();
    if (area == nullptr || area->width() <= 0) {
        return;
    }
    _inner->setMinimumWidth(static_cast<int>(std::lround(area->width() * DEFUSE_WIDTH_RATIO)));
    if (_row->width() > 0) {
        _fill->setGeometry(0, 0, static_cast<int>(std::lround(_row->width() * _ratio)),
                           _row->height());
    }
}

} // namespace map

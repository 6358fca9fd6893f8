/*
 * Lays a child widget over its parent and turns two buttons and the Escape key into one of two
 * signals. ask() sizes, shows and raises the cover; the buttons and Escape then go through
 * _answer(), while withdraw() hides the cover with no signal. Whether a question is pending is not
 * stored but read from the widget's visibility, so hiding it by whatever route ends the question.
 */
#include "app/leave_confirmation.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// The match goes on under the cover, dimmed, as it does under the result table.
const QColor COVER(5, 8, 14, 170);

} // namespace

LeaveConfirmation::LeaveConfirmation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LeaveConfirmation"));
    auto* centring = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("LeaveConfirmationPanel"));
    panel->setProperty("role", QStringLiteral("panel"));
    centring->addWidget(panel, 0, Qt::AlignCenter);

    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(32, 26, 32, 26);
    box->setSpacing(22);
    _question = new QLabel(QString::fromUtf8(QUESTION), panel);
    _question->setObjectName(QStringLiteral("LeaveQuestion"));
    _question->setProperty("role", QStringLiteral("screen-title"));
    _question->setAlignment(Qt::AlignCenter);
    box->addWidget(_question);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    _stay = new QPushButton(QStringLiteral("继续对局"), panel);
    _stay->setObjectName(QStringLiteral("StayBtn"));
    _stay->setProperty("role", QStringLiteral("primary"));
    _stay->setDefault(true);
    _leave = new QPushButton(QStringLiteral("离开并判负"), panel);
    _leave->setObjectName(QStringLiteral("LeaveAnywayBtn"));
    for (QPushButton* button : {_stay, _leave}) {
        button->setMinimumWidth(150);
        buttons->addWidget(button);
    }
    box->addLayout(buttons);

    connect(_stay, &QPushButton::clicked, this, [this] { _answer(false); });
    connect(_leave, &QPushButton::clicked, this, [this] { _answer(true); });
    // The parent is used unchecked, so it must not be null. Its resizes reach the cover through
    // this filter.
    parent->installEventFilter(this);
    hide();
}

void LeaveConfirmation::ask() {
    if (is_asking()) {
        return;
    }
    setGeometry(parentWidget()->rect());
    show();
    // Siblings stacked above the cover would otherwise draw over it and take its clicks.
    raise();
    _stay->setFocus(Qt::OtherFocusReason);
}

void LeaveConfirmation::withdraw() {
    hide();
}

void LeaveConfirmation::_answer(bool leave) {
    // Hidden before the signal, so a slot that checks is_asking() finds the question gone and one
    // that calls ask() is not turned away.
    hide();
    if (leave) {
        emit leave_confirmed();
    } else {
        emit cancelled();
    }
}

bool LeaveConfirmation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The event is passed on, not swallowed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void LeaveConfirmation::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        _answer(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LeaveConfirmation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), COVER);
}

} // namespace app

#include "screens/screen.h"

#include "room/pending_result.h"
#include "room/room.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <utility>

namespace screens {

Screen::Screen(QWidget* parent) : QWidget(parent) {
    // The shared style sheet paints the screen's backdrop.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("screen", true);
}

void Screen::release() {
    _released = true;
    // A released screen asks for nothing more, even when a click or a result
    // that is being handled right now goes on after the change.
    blockSignals(true);
    // Creates and joins still waiting are no longer the screen's: they go
    // on without it and leave what they join.
    for (const QPointer<room::PendingResult>& result : std::as_const(_join_results)) {
        if (result != nullptr && !result->is_done()) {
            result->setParent(QCoreApplication::instance());
        }
    }
    _join_results.clear();
    // Popups of the screen are windows of their own; they go with it.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow()) {
            child->hide();
        }
    }
}

void Screen::await_result(std::unique_ptr<room::PendingResult> owned,
                          std::function<void(const room::PendingResult&)> on_done) {
    Q_ASSERT(owned != nullptr);
    if (owned == nullptr) {
        return;
    }
    // From here the screen owns it: it goes with the screen at the latest.
    room::PendingResult* result = owned.release();
    result->setParent(this);
    auto finish = [this, result, on_done = std::move(on_done)] {
        if (!_released) {
            on_done(*result);
        }
        result->deleteLater();
    };
    if (result->is_done()) {
        // A result that completed before it was handed over still reports
        // later, as every other result does.
        QMetaObject::invokeMethod(result, std::move(finish), Qt::QueuedConnection);
        return;
    }
    connect(result, &room::PendingResult::completed, this, std::move(finish),
            Qt::SingleShotConnection);
}

void Screen::await_join_result(std::unique_ptr<room::PendingResult> owned,
                               std::function<void(const room::PendingResult&)> on_done) {
    Q_ASSERT(owned != nullptr);
    if (owned == nullptr) {
        return;
    }
    room::PendingResult* result = owned.release();
    result->setParent(this);
    _join_results.append(result);
    // The result itself carries the connection, so that it still hears its
    // completion once the screen is gone.
    auto finish = [screen = QPointer<Screen>(this), result, on_done = std::move(on_done)] {
        if (screen != nullptr && !screen->_released) {
            on_done(*result);
        } else if (result->state() == room::PendingResult::State::Success &&
                   result->joined_room() != nullptr) {
            // Nobody takes this room: leave it now. The result drops the
            // last hold on it, and the room finishes the leave on its own.
            result->joined_room()->leave();
        }
        result->deleteLater();
    };
    if (result->is_done()) {
        QMetaObject::invokeMethod(result, std::move(finish), Qt::QueuedConnection);
        return;
    }
    connect(result, &room::PendingResult::completed, result, std::move(finish),
            Qt::SingleShotConnection);
}

void Screen::keyPressEvent(QKeyEvent* event) {
    if (!_released) {
        const int key = event->key();
        if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
            press_if_usable(_back_button)) {
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A focused button of this screen answers Enter as it answers
            // Space; otherwise Enter means the default button.
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (focused != nullptr && isAncestorOf(focused) && press_if_usable(focused)) {
                return;
            }
            if (press_if_usable(_default_button)) {
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool Screen::press_if_usable(QAbstractButton* button) {
    if (button == nullptr || !button->isVisibleTo(button->window()) || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

} // namespace screens

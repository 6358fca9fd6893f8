#include "settings/widgets/key_bind_popup.h"

#include "input/physical_key.h"
#include "settings/key_bind_manager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace settings {

KeyBindPopup::KeyBindPopup(const KeyBindManager* manager, QWidget* parent)
    : QDialog(parent), _manager(manager) {
    _ui.setupUi(this);
    connect(_ui.CloseBtn, &QPushButton::clicked, this, &KeyBindPopup::reject);
    // Key presses are taken before any widget sees them, whichever window
    // has the focus, as long as the popup is shown.
    qApp->installEventFilter(this);
}

KeyBindPopup::~KeyBindPopup() {
    qApp->removeEventFilter(this);
}

void KeyBindPopup::popup_centered() {
    adjustSize();
    // Shown first, so that the frame the window system adds is known.
    show();
    const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QRect area;
    if (anchor != nullptr && anchor->isVisible()) {
        area = anchor->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    raise();
    activateWindow();
}

bool KeyBindPopup::eventFilter(QObject* watched, QEvent* event) {
    if (isVisible() && event->type() == QEvent::KeyPress) {
        return _take_key_press(*static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool KeyBindPopup::_take_key_press(QKeyEvent& event) {
    if (event.isAutoRepeat()) {
        return false;
    }
    const int code = input::physical_key_code(event);
    if (code == 0) {
        return false;
    }
    if (_manager != nullptr && _manager->is_key_blocked(code)) {
        return false;
    }
    event.accept();
    emit key_selected(code);
    accept();
    return true;
}

void KeyBindPopup::keyPressEvent(QKeyEvent* event) {
    // A blocked key that reaches the window does nothing: Escape in
    // particular must not close it, the player closes it by its close control.
    event->ignore();
}

void KeyBindPopup::reject() {
    if (isVisible()) {
        emit closed_without_key();
    }
    QDialog::reject();
}

} // namespace settings

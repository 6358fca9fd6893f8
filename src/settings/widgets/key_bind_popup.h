#pragma once

#include "ui_key_bind_popup.h"

#include <QDialog>

namespace settings {

class KeyBindManager;

// A small window that waits for one key press and reports the key by its
// place on the keyboard. While shown it sees every key press of the
// application first: the first press of a key that can be bound is taken
// (no other handler sees it), reported by key_selected, and the window hides.
// Blocked keys go on to the other handlers and the window keeps waiting;
// releases, the repeats of a held key and all other input are left alone.
// It never binds anything itself; its owner passes the key on.
class KeyBindPopup : public QDialog {
    Q_OBJECT

public:
    // manager answers which keys are blocked; without one none is.
    explicit KeyBindPopup(const KeyBindManager* manager, QWidget* parent = nullptr);
    ~KeyBindPopup() override;

    // Shows the window over the middle of its parent (or of the screen).
    void popup_centered();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void key_selected(int physical_keycode);
    void closed_without_key();

protected:
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    // The close control, the window's own close request: report and hide.
    void reject() override;

private:
    [[nodiscard]] bool _take_key_press(QKeyEvent& event);

    Ui::KeyBindPopup _ui;
    const KeyBindManager* _manager;
};

} // namespace settings

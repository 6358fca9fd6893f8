#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;

namespace room {
class PendingResult;
}

namespace screens {

// One whole screen. The screen manager shows one at a time and, when it moves
// on, releases the screen: from that moment the screen raises no more events
// and ignores the results of requests it still waits for, and the event loop
// deletes it with everything it owns (which cancels those requests). The
// deletion is put off because the event that ends a screen may come from
// inside one of the screen's own handlers.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);

    // Runs the screen's creation steps that may already lead elsewhere or
    // open a popup. The manager calls it once, after the screen is shown and
    // its events are wired.
    virtual void enter() {}

    [[nodiscard]] bool is_released() const { return _released; }
    // Called by the screen manager when another screen takes this one's place.
    void release();

    // The control that takes the keyboard focus when the screen opens.
    [[nodiscard]] QWidget* first_focus() const { return _first_focus; }

protected:
    // Enter presses this button, unless a focused button takes Enter itself.
    void set_default_button(QAbstractButton* button) { _default_button = button; }
    // Escape presses this button while it is shown and enabled.
    void set_back_button(QAbstractButton* button) { _back_button = button; }
    void set_first_focus(QWidget* widget) { _first_focus = widget; }

    // Takes ownership of result, which then dies with the screen at the
    // latest, and calls on_done once it completes, unless the screen has been
    // released by then. The result is deleted after on_done.
    void await_result(std::unique_ptr<room::PendingResult> owned,
                      std::function<void(const room::PendingResult&)> on_done);
    // The same for a create or join, with one difference: a screen released
    // while it waits does not cancel it, since the server may already have
    // given the seat. It runs to its end, and a room it joins is left at
    // once, with consent, so that the seat is freed instead of being kept
    // for a player who is not coming.
    void await_join_result(std::unique_ptr<room::PendingResult> owned,
                           std::function<void(const room::PendingResult&)> on_done);

    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool press_if_usable(QAbstractButton* button);

    bool _released = false;
    // The creates and joins awaited, which outlive a release.
    QList<QPointer<room::PendingResult>> _join_results;
    QPointer<QAbstractButton> _default_button;
    QPointer<QAbstractButton> _back_button;
    QPointer<QWidget> _first_focus;
};

} // namespace screens

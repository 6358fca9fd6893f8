#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace app {

// The question asked inside the window before the player leaves a running
// match, which counts as losing it: a dimmed cover over the whole match
// screen with a small panel in the game's look. The safe choice, staying,
// has the focus; it and Escape cancel. Asking while the question already
// shows changes nothing, so the player is asked once.
class LeaveConfirmation final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* QUESTION = "对局进行中，离开将判负。确定离开吗？";

    // Covers parent, which it follows when that is resized.
    explicit LeaveConfirmation(QWidget* parent);

    // Shows the question with the focus on staying.
    void ask();
    // Takes the question away unanswered: it no longer applies.
    void withdraw();
    [[nodiscard]] bool is_asking() const { return isVisible(); }

    [[nodiscard]] QPushButton& stay_button() { return *_stay; }
    [[nodiscard]] QPushButton& leave_button() { return *_leave; }
    [[nodiscard]] QLabel& question() { return *_question; }

signals:
    // The player chose to leave; the question is gone.
    void leave_confirmed();
    // The player chose to stay (button or Escape); the question is gone.
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _answer(bool leave);

    QLabel* _question = nullptr;
    QPushButton* _stay = nullptr;
    QPushButton* _leave = nullptr;
};

} // namespace app

#pragma once

#include "screens/screen.h"

#include <memory>

namespace Ui {
class Title;
}

namespace screens {

// The title menu, from which the other screens are reached and to which every
// way back leads. It has no way back of its own.
class TitleScreen final : public Screen {
    Q_OBJECT
public:
    explicit TitleScreen(QWidget* parent = nullptr);
    ~TitleScreen() override;

    [[nodiscard]] const Ui::Title& ui() const { return *_ui; }

    // A line the player should read on arrival, such as why the last match
    // ended, shown as plain text above the menu; empty shows none. It goes
    // with the screen: the next title menu starts without it.
    void set_notice(const QString& text);

signals:
    void enter_lobby_pressed();
    void guide_pressed();
    void settings_pressed();
    void about_pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::Title> _ui;
};

} // namespace screens

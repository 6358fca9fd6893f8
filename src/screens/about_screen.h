#pragma once

#include "screens/screen.h"

#include <memory>

namespace Ui {
class About;
}

namespace screens {

// What the game is and who made it; everything it says is in its layout,
// besides the version.
class AboutScreen final : public Screen {
    Q_OBJECT
public:
    explicit AboutScreen(QWidget* parent = nullptr);
    ~AboutScreen() override;

    [[nodiscard]] const Ui::About& ui() const { return *_ui; }

signals:
    void back_pressed();

private:
    std::unique_ptr<Ui::About> _ui;
};

} // namespace screens

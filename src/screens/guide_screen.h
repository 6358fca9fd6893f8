#pragma once

#include "screens/screen.h"

#include <memory>

class QLabel;

namespace Ui {
class Guide;
}

namespace input {
class InputActionMap;
}

namespace screens {

// How to play, in eight sections. Its texts name keys by action ("[oath]");
// on opening, each such tag shows the key bound at that moment.
class GuideScreen final : public Screen {
    Q_OBJECT
public:
    // action_map may be null: every tag then shows "?".
    explicit GuideScreen(const input::InputActionMap* action_map, QWidget* parent = nullptr);
    ~GuideScreen() override;

    [[nodiscard]] const Ui::Guide& ui() const { return *_ui; }
    // The eight content labels, then the eight title labels, in section order.
    [[nodiscard]] QList<QLabel*> section_labels() const;

signals:
    void back_pressed();

private:
    std::unique_ptr<Ui::Guide> _ui;
};

} // namespace screens

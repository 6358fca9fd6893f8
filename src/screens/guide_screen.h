#pragma once

#include "screens/screen.h"

#include <QStringList>

#include <memory>

class QLabel;

namespace Ui {
class Guide;
}

namespace input {
class InputActionMap;
class PadBindings;
class PadButtonSource;
} // namespace input

namespace screens {

// How to play, in eight sections. Its texts name keys by action ("[oath]");
// on opening, each such tag shows the key bound at that moment, and while a
// game controller is connected also its button ("J（手柄 A）").
class GuideScreen final : public Screen {
    Q_OBJECT
public:
    // action_map may be null: every tag then shows "?".
    explicit GuideScreen(const input::InputActionMap* action_map, QWidget* parent = nullptr);
    ~GuideScreen() override;

    [[nodiscard]] const Ui::Guide& ui() const { return *_ui; }
    // The eight content labels, then the eight title labels, in section order.
    [[nodiscard]] QList<QLabel*> section_labels() const;
    // The controller and its bindings; the tags follow it being plugged in
    // and out. Either may be null.
    void set_pad(const input::PadButtonSource* source, const input::PadBindings* bindings);

signals:
    void back_pressed();

private:
    void _fill_tags();

    std::unique_ptr<Ui::Guide> _ui;
    const input::InputActionMap* _action_map;
    const input::PadButtonSource* _pad = nullptr;
    const input::PadBindings* _pad_bindings = nullptr;
    // The labels' texts with their tags, as the layout has them.
    QStringList _tagged_texts;
};

} // namespace screens

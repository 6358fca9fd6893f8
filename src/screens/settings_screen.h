#pragma once

#include "screens/display_section.h"
#include "screens/pad_binding_section.h"
#include "screens/screen.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class QPushButton;

namespace Ui {
class Settings;
}

namespace input {
class InputActionMap;
}

namespace input {
class PadButtonSource;
}

namespace sound {
class MixControl;
struct MixLevels;
} // namespace sound

namespace settings {
class KeyBindManager;
class KeyBindPopup;
class SettingsManager;
} // namespace settings

namespace screens {

// The player's nickname, the sound levels and the keys of the ten actions.
// The nickname and the levels are stored only on confirm (the levels are
// heard at once while they are moved, and cancel puts the stored ones back);
// a new key is bound and saved the moment it is chosen, so cancel drops only
// a changed nickname and changed levels. Both lead back to the title menu.
class SettingsScreen final : public Screen {
    Q_OBJECT
public:
    static constexpr int NICKNAME_MAX_LENGTH = 12;

    // One key button, the action it rebinds and its label ("%1" is the key).
    using KeyButton = ActionButton;

    // Any of them may be null: without settings the nickname is neither
    // shown nor stored, without an action map every key shows "?", and
    // without a key binding manager a chosen key binds nothing.
    SettingsScreen(settings::SettingsManager* settings, const input::InputActionMap* action_map,
                   settings::KeyBindManager* key_binds, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    [[nodiscard]] const Ui::Settings& ui() const { return *_ui; }
    [[nodiscard]] const std::array<KeyButton, 10>& key_buttons() const { return _key_buttons; }
    // Null until a key button is first pressed.
    [[nodiscard]] settings::KeyBindPopup* key_bind_popup() const;
    [[nodiscard]] const QString& pending_action() const { return _pending_action; }
    // Where moved levels are heard at once; without one (or without
    // settings) the sound section only stores them.
    void set_mix_control(sound::MixControl* mix);
    // The controller whose buttons the controller section rebinds; null
    // when there is none.
    void set_pad_source(input::PadButtonSource* source);
    [[nodiscard]] PadBindingSection& pad_section() const { return *_pad_section; }
    // The window that the full-screen switch acts on.
    void set_display(DisplayControl* display);

signals:
    // Cancel or confirm: back to the title menu.
    void finished();
    // Just before finished when the confirmed settings could not be saved:
    // the sentence for the player (they still hold for this run).
    void save_failed(const QString& text);

private:
    void _update_key_labels();
    void _show_popup(const char* action);
    void _on_key_selected(int physical_keycode);
    void _cut_nickname(const QString& text);
    void _confirm();
    void _cancel();
    void _show_levels(const sound::MixLevels& levels);
    [[nodiscard]] sound::MixLevels _levels_shown() const;
    [[nodiscard]] sound::MixLevels _levels_stored() const;
    void _levels_moved();

    std::unique_ptr<Ui::Settings> _ui;
    settings::SettingsManager* _settings;
    const input::InputActionMap* _action_map;
    settings::KeyBindManager* _key_binds;
    std::array<KeyButton, 10> _key_buttons;
    QPointer<settings::KeyBindPopup> _key_bind_popup;
    QString _pending_action;
    sound::MixControl* _mix = nullptr;
    PadBindingSection* _pad_section = nullptr;
    DisplaySection* _display_section = nullptr;
};

} // namespace screens

/*
 * Keeps a row of action buttons in step with the controller bindings and lets a press on one of
 * them start a rebind. Everything shown is rebuilt by _update, which runs when the bindings
 * change, when the controller comes or goes, and after a rebind. A rebind goes from _show_popup,
 * which notes the action, through the shared popup to _on_button_selected, which binds and saves
 * it.
 */
#include "screens/pad_binding_section.h"

#include "input/input_util.h"
#include "input/pad_button_source.h"
#include "settings/config_error.h"
#include "settings/key_bind_manager.h"
#include "settings/widgets/pad_bind_popup.h"

#include <QLabel>
#include <QPushButton>

namespace screens {

PadBindingSection::PadBindingSection(QLabel* hint, const std::array<ActionButton, 10>& buttons,
                                     settings::KeyBindManager* key_binds, QWidget* screen)
    : QObject(screen), _hint(hint), _buttons(buttons), _key_binds(key_binds), _screen(screen) {
    for (const ActionButton& entry : _buttons) {
        // The lambda keeps this pointer, not a copy of the text, so the action names have to live
        // as long as the section.
        const char* action = entry.action;
        connect(entry.button, &QPushButton::clicked, this, [this, action] { _show_popup(action); });
    }
    if (_key_binds != nullptr) {
        connect(_key_binds, &settings::KeyBindManager::pad_bindings_changed, this,
                &PadBindingSection::_update);
    }
    _update();
}

void PadBindingSection::set_source(input::PadButtonSource* source) {
    if (_source != nullptr) {
        // Cuts just the links from the old source to this section; left in place, they would go on
        // calling _update for a controller no longer used.
        disconnect(_source, nullptr, this, nullptr);
    }
    _source = source;
    if (_source != nullptr) {
        connect(_source, &input::PadButtonSource::connected_changed, this,
                &PadBindingSection::_update);
    }
    _update();
}

settings::PadBindPopup* PadBindingSection::popup() const {
    return _popup;
}

void PadBindingSection::_update() {
    const bool connected = _source != nullptr && _source->is_connected();
    _hint->setText(
        connected ? QStringLiteral("点击按钮后按下手柄上的新按键即可改键，改键立即生效并保存。")
                  : QStringLiteral("未连接手柄。连接后点击按钮，再按下手柄上的新按键即可改键。"));
    for (const ActionButton& entry : _buttons) {
        const std::optional<input::PadButton> button =
            _key_binds != nullptr
                ? _key_binds->pad_bindings().button_of(QLatin1String(entry.action))
                : std::nullopt;
        const QString name = button ? input::pad_button_name(*button)
                                    : QString::fromUtf8(input::InputUtil::UNBOUND_KEY_NAME);
        // The label is a template: its %1 takes the button's name, or the unbound name when there
        // is no binding.
        entry.button->setText(QString::fromUtf8(entry.label).arg(name));
        entry.button->setEnabled(connected && _key_binds != nullptr);
        // Marked like a key the actions lost, so that it stands out.
        set_style_property(*entry.button, "unbound", !button.has_value());
    }
    // A popup waiting for a press cannot get one from a controller that is gone, so it is closed.
    if (!connected && _popup != nullptr && _popup->isVisible()) {
        _popup->reject();
    }
}

void PadBindingSection::_show_popup(const char* action) {
    if (_source == nullptr || _key_binds == nullptr) {
        return;
    }
    // One popup serves all ten buttons and reports just the pressed button, so the action it is
    // for has to be noted here before it opens.
    _pending_action = QString::fromLatin1(action);
    if (_popup == nullptr) {
        _popup = new settings::PadBindPopup(_source, _screen);
        connect(_popup, &settings::PadBindPopup::pad_button_selected, this,
                &PadBindingSection::_on_button_selected);
        connect(_popup, &settings::PadBindPopup::closed_without_button, this,
                [this] { _pending_action.clear(); });
    }
    _popup->popup_centered();
}

void PadBindingSection::_on_button_selected(input::PadButton button) {
    if (_pending_action.isEmpty() || _key_binds == nullptr) {
        return;
    }
    // Saved at once; a failed save still binds for this run, and the hint
    // says that it is gone after a restart.
    const settings::ConfigError saved = _key_binds->set_action_pad_button(_pending_action, button);
    _pending_action.clear();
    // _update writes the hint anew, so the failure text below has to come after it or it would be
    // overwritten at once.
    _update();
    if (saved != settings::ConfigError::none) {
        _hint->setText(
            QStringLiteral("手柄按键设置未能保存：%1").arg(settings::save_failure_sentence(saved)));
        set_style_property(*_hint, "role", QStringLiteral("error"));
    }
}

} // namespace screens

#include "screens/settings_screen.h"

#include "input/input_util.h"
#include "settings/key_bind_manager.h"
#include "settings/settings_manager.h"
#include "settings/text_utils.h"
#include "settings/widgets/key_bind_popup.h"
#include "sound/mix_levels.h"
#include "ui_settings.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSlider>

namespace screens {

SettingsScreen::SettingsScreen(settings::SettingsManager* settings,
                               const input::InputActionMap* action_map,
                               settings::KeyBindManager* key_binds, QWidget* parent)
    : Screen(parent), _ui(std::make_unique<Ui::Settings>()), _settings(settings),
      _action_map(action_map), _key_binds(key_binds) {
    _ui->setupUi(this);
    _key_buttons = {{
        {_ui->MoveUpBtn, "move_up", "上 [%1]"},
        {_ui->MoveDownBtn, "move_down", "下 [%1]"},
        {_ui->MoveLeftBtn, "move_left", "左 [%1]"},
        {_ui->MoveRightBtn, "move_right", "右 [%1]"},
        {_ui->PlaceBombBtn, "place_bomb", "炸弹 [%1]"},
        {_ui->DefuseBtn, "defuse", "拆弹 [%1]"},
        {_ui->OathBtn, "oath", "宣誓 [%1]"},
        {_ui->SuspicionBtn, "suspicion", "起疑 [%1]"},
        {_ui->CyclePrevBtn, "cycle_target_prev", "上个目标 [%1]"},
        {_ui->CycleNextBtn, "cycle_target_next", "下个目标 [%1]"},
    }};

    _display_section =
        new DisplaySection(_ui->FullscreenCheck, _ui->InterfaceScaleCombo, _ui->ColourVisionCheck,
                           _ui->HazardClarityCheck, _settings, nullptr, this);
    // The controller's buttons stand in the keys' order, with their labels.
    const std::array<QPushButton*, 10> pad_widgets{
        _ui->PadMoveUpBtn,    _ui->PadMoveDownBtn,  _ui->PadMoveLeftBtn, _ui->PadMoveRightBtn,
        _ui->PadPlaceBombBtn, _ui->PadDefuseBtn,    _ui->PadOathBtn,     _ui->PadSuspicionBtn,
        _ui->PadCyclePrevBtn, _ui->PadCycleNextBtn,
    };
    std::array<ActionButton, 10> pad_buttons;
    for (std::size_t i = 0; i < pad_buttons.size(); ++i) {
        pad_buttons[i] = {pad_widgets[i], _key_buttons[i].action, _key_buttons[i].label};
    }
    _pad_section = new PadBindingSection(_ui->PadHint, pad_buttons, _key_binds, this);

    if (_settings != nullptr) {
        // The screen shows what is stored now, also after an edit elsewhere.
        _settings->load_settings();
        _ui->NicknameEdit->setText(_settings->get_player_nickname());
        // A value that a failed save left only in memory is shown, and
        // said to be so: it holds now but not after a restart.
        if (_settings->has_unsaved_settings()) {
            _ui->UnsavedNotice->setText(
                QString::fromUtf8(settings::SettingsManager::UNSAVED_SETTINGS_NOTICE));
            _ui->UnsavedNotice->show();
        }
    }
    // The field's own limit counts UTF-16 units; the cut keeps it in
    // characters.
    _ui->NicknameEdit->setMaxLength(NICKNAME_MAX_LENGTH * 2);
    connect(_ui->NicknameEdit, &QLineEdit::textChanged, this, &SettingsScreen::_cut_nickname);
    connect(_ui->CancelBtn, &QPushButton::clicked, this, &SettingsScreen::_cancel);
    _show_levels(_levels_stored());
    for (QSlider* slider : {_ui->EffectsVolumeSlider, _ui->MusicVolumeSlider}) {
        connect(slider, &QSlider::valueChanged, this, &SettingsScreen::_levels_moved);
    }
    connect(_ui->SoundMutedCheck, &QCheckBox::toggled, this, &SettingsScreen::_levels_moved);
    // Letting go of the effects slider plays a cue at the new level.
    connect(_ui->EffectsVolumeSlider, &QSlider::sliderReleased, this, [this] {
        if (_mix != nullptr) {
            _mix->play_sample_cue();
        }
    });
    connect(_ui->ConfirmBtn, &QPushButton::clicked, this, &SettingsScreen::_confirm);
    _update_key_labels();
    for (const KeyButton& key : _key_buttons) {
        const char* action = key.action;
        connect(key.button, &QPushButton::clicked, this, [this, action] { _show_popup(action); });
    }
    set_default_button(_ui->ConfirmBtn);
    set_back_button(_ui->CancelBtn);
    set_first_focus(_ui->NicknameEdit);
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::set_mix_control(sound::MixControl* mix) {
    _mix = mix;
}

void SettingsScreen::set_pad_source(input::PadButtonSource* source) {
    _pad_section->set_source(source);
}

sound::MixLevels SettingsScreen::_levels_stored() const {
    if (_settings == nullptr) {
        return {};
    }
    return {_settings->get_effects_volume(), _settings->get_music_volume(),
            _settings->get_sound_muted()};
}

sound::MixLevels SettingsScreen::_levels_shown() const {
    return {_ui->EffectsVolumeSlider->value(), _ui->MusicVolumeSlider->value(),
            _ui->SoundMutedCheck->isChecked()};
}

void SettingsScreen::_show_levels(const sound::MixLevels& levels) {
    const QSignalBlocker block_effects(_ui->EffectsVolumeSlider);
    const QSignalBlocker block_music(_ui->MusicVolumeSlider);
    const QSignalBlocker block_muted(_ui->SoundMutedCheck);
    _ui->EffectsVolumeSlider->setValue(levels.effects_percent);
    _ui->MusicVolumeSlider->setValue(levels.music_percent);
    _ui->SoundMutedCheck->setChecked(levels.muted);
    _ui->EffectsVolumeValue->setText(QStringLiteral("%1%").arg(levels.effects_percent));
    _ui->MusicVolumeValue->setText(QStringLiteral("%1%").arg(levels.music_percent));
    // Muted levels stay adjustable, but read as out of use.
    _ui->EffectsVolumeSlider->setEnabled(!levels.muted);
    _ui->MusicVolumeSlider->setEnabled(!levels.muted);
}

void SettingsScreen::_levels_moved() {
    const sound::MixLevels levels = _levels_shown();
    _show_levels(levels);
    if (_mix != nullptr) {
        _mix->apply(levels);
    }
}

void SettingsScreen::set_display(DisplayControl* display) {
    _display_section->set_display(display);
}

void SettingsScreen::_cancel() {
    _display_section->revert();
    // What was only heard goes back to what is stored.
    if (_mix != nullptr && _mix->levels() != _levels_stored()) {
        _mix->apply(_levels_stored());
    }
    emit finished();
}

settings::KeyBindPopup* SettingsScreen::key_bind_popup() const {
    return _key_bind_popup;
}

void SettingsScreen::_update_key_labels() {
    for (const KeyButton& key : _key_buttons) {
        const QString name =
            _action_map != nullptr
                ? input::InputUtil::get_action_key_label(*_action_map, QLatin1String(key.action))
                : QStringLiteral("?");
        key.button->setText(QString::fromUtf8(key.label).arg(name));
        // An action whose keys all went to other actions stands out, so that
        // the player sees it wants a key before a match needs it.
        set_style_property(*key.button, "unbound",
                           name == QString::fromUtf8(input::InputUtil::UNBOUND_KEY_NAME));
    }
}

void SettingsScreen::_show_popup(const char* action) {
    _pending_action = QString::fromLatin1(action);
    if (_key_bind_popup == nullptr) {
        _key_bind_popup = new settings::KeyBindPopup(_key_binds, this);
        connect(_key_bind_popup, &settings::KeyBindPopup::key_selected, this,
                &SettingsScreen::_on_key_selected);
        connect(_key_bind_popup, &settings::KeyBindPopup::closed_without_key, this,
                [this] { _pending_action.clear(); });
    }
    _key_bind_popup->popup_centered();
}

void SettingsScreen::_on_key_selected(int physical_keycode) {
    if (_pending_action.isEmpty()) {
        return;
    }
    if (_key_binds != nullptr) {
        // It refuses a blocked key and takes the key from any other action.
        const settings::ConfigError saved =
            _key_binds->set_action_key(_pending_action, physical_keycode);
        if (saved != settings::ConfigError::none) {
            // The hint line says so: the key works now but is gone after a restart.
            _ui->KeysHint->setText(
                QStringLiteral("按键设置未能保存：%1").arg(settings::save_failure_sentence(saved)));
            set_style_property(*_ui->KeysHint, "role", QStringLiteral("error"));
        }
    }
    // An action that lost the key to this one shows its key now too.
    _update_key_labels();
    _pending_action.clear();
}

void SettingsScreen::_cut_nickname(const QString& text) {
    if (settings::code_point_length(text) > NICKNAME_MAX_LENGTH) {
        const QString cut = settings::first_code_points(text, NICKNAME_MAX_LENGTH);
        _ui->NicknameEdit->setText(cut);
        _ui->NicknameEdit->setCursorPosition(static_cast<int>(cut.size()));
    }
}

void SettingsScreen::_confirm() {
    if (_settings != nullptr) {
        QString nickname = settings::trimmed_text(_ui->NicknameEdit->text());
        nickname = settings::first_code_points(nickname, NICKNAME_MAX_LENGTH);
        if (nickname.isEmpty()) {
            // The stored nickname, or the fallback one, which thereby becomes
            // the stored one.
            nickname = _settings->get_player_nickname();
        }
        _settings->set_player_nickname(nickname);
        const sound::MixLevels levels = _levels_shown();
        _settings->set_effects_volume(levels.effects_percent);
        _settings->set_music_volume(levels.music_percent);
        _settings->set_sound_muted(levels.muted);
        _display_section->store();
        const int code =
            _settings->save_and_log_failure(settings::SettingsManager::SAVE_SETTINGS_FAILED);
        if (code != 0) {
            emit save_failed(QStringLiteral("设置未能保存：%1")
                                 .arg(settings::save_failure_sentence(
                                     static_cast<settings::ConfigError>(code))));
        }
    }
    emit finished();
}

} // namespace screens

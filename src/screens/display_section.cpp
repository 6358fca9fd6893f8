#include "screens/display_section.h"

#include "screens/display_control.h"
#include "settings/settings_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace screens {

DisplaySection::DisplaySection(QCheckBox* fullscreen, QComboBox* scale,
                               settings::SettingsManager* settings, DisplayControl* display,
                               QObject* parent)
    : QObject(parent), _fullscreen(fullscreen), _scale(scale), _settings(settings),
      _display(display) {
    for (const int percent : settings::SettingsManager::INTERFACE_SCALES) {
        _scale->addItem(QStringLiteral("%1%").arg(percent), percent);
    }
    const int stored = _settings != nullptr ? _settings->get_interface_scale() : 100;
    _scale->setCurrentIndex(std::max(0, _scale->findData(stored)));
    set_display(display);
    connect(_fullscreen, &QCheckBox::toggled, this, [this](bool on) {
        if (_display != nullptr) {
            _display->set_fullscreen(on);
        }
    });
}

void DisplaySection::set_display(DisplayControl* display) {
    _display = display;
    _was_fullscreen = _display != nullptr ? _display->is_fullscreen()
                                          : (_settings != nullptr && _settings->get_fullscreen());
    const QSignalBlocker quiet(_fullscreen);
    _fullscreen->setChecked(_was_fullscreen);
}

int DisplaySection::chosen_scale() const {
    return _scale->currentData().toInt();
}

void DisplaySection::store() const {
    if (_settings == nullptr) {
        return;
    }
    _settings->set_interface_scale(chosen_scale());
    _settings->set_fullscreen(_fullscreen->isChecked());
}

void DisplaySection::revert() const {
    if (_display != nullptr && _display->is_fullscreen() != _was_fullscreen) {
        _display->set_fullscreen(_was_fullscreen);
    }
}

} // namespace screens

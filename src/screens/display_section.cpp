/*
 * Connects four settings controls to the stored settings and the window. The constructor loads the
 * controls, and set_display remembers the window's state as the one to return to. Toggling full
 * screen acts on the window directly, while the other choices wait for store(). revert() undoes
 * only the window change.
 */
#include "screens/display_section.h"

#include "screens/display_control.h"
#include "settings/settings_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace screens {

namespace {

// The word the settings keep for the red-green colours.
const QString RED_GREEN = QStringLiteral("red_green");

} // namespace

DisplaySection::DisplaySection(QCheckBox* fullscreen, QComboBox* scale, QCheckBox* colour_vision,
                               QCheckBox* hazard_clarity, settings::SettingsManager* settings,
                               DisplayControl* display, QObject* parent)
    : QObject(parent), _fullscreen(fullscreen), _scale(scale), _colour_vision(colour_vision),
      _hazard_clarity(hazard_clarity), _settings(settings), _display(display) {
    _hazard_clarity->setChecked(_settings != nullptr && _settings->get_hazard_clarity());
    // Any stored word other than RED_GREEN shows as unchecked.
    _colour_vision->setChecked(_settings != nullptr && _settings->get_colour_vision() == RED_GREEN);
    for (const int percent : settings::SettingsManager::INTERFACE_SCALES) {
        _scale->addItem(QStringLiteral("%1%").arg(percent), percent);
    }
    const int stored = _settings != nullptr ? _settings->get_interface_scale() : 100;
    // findData gives -1 for a percent that is not in the list; max turns that into 0, the first
    // entry.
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
    // Each call replaces the state that revert() restores. Without a window it comes from the
    // settings, or is off without those.
    _was_fullscreen = _display != nullptr ? _display->is_fullscreen()
                                          : (_settings != nullptr && _settings->get_fullscreen());
    // Silences toggled, so that showing the window's state does not switch the window.
    const QSignalBlocker quiet(_fullscreen);
    _fullscreen->setChecked(_was_fullscreen);
}

int DisplaySection::chosen_scale() const {
    // Reads the number attached to the item, not its "%1%" text.
    return _scale->currentData().toInt();
}

void DisplaySection::store() const {
    if (_settings == nullptr) {
        return;
    }
    _settings->set_interface_scale(chosen_scale());
    _settings->set_fullscreen(_fullscreen->isChecked());
    _settings->set_hazard_clarity(_hazard_clarity->isChecked());
    _settings->set_colour_vision(_colour_vision->isChecked() ? RED_GREEN
                                                             : QStringLiteral("standard"));
}

void DisplaySection::revert() const {
    // Compares with the window itself rather than the checkbox, so a window already in its old
    // state is not switched again.
    if (_display != nullptr && _display->is_fullscreen() != _was_fullscreen) {
        _display->set_fullscreen(_was_fullscreen);
    }
}

} // namespace screens

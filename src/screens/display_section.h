#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;

namespace settings {
class SettingsManager;
}

namespace screens {

class DisplayControl;

// The settings screen's window section: the full-screen switch, which acts
// at once (cancel puts it back), and the interface scale, which is stored
// on confirm and takes effect at the next start, and the red-green colours,
// stored on confirm for the next match, as is hazard clarity.
class DisplaySection : public QObject {
    Q_OBJECT
public:
    // Either pointer may be null: without a display the switch is off and
    // only stored; without settings nothing is stored.
    DisplaySection(QCheckBox* fullscreen, QComboBox* scale, QCheckBox* colour_vision,
                   QCheckBox* hazard_clarity, settings::SettingsManager* settings,
                   DisplayControl* display, QObject* parent);

    // The window to switch; the switch then shows its state.
    void set_display(DisplayControl* display);

    // The percent chosen in the list.
    [[nodiscard]] int chosen_scale() const;
    // Stores the choices in the settings (saved with the rest on confirm).
    void store() const;
    // Puts the window back as it was when the screen opened.
    void revert() const;

private:
    QCheckBox* _fullscreen;
    QComboBox* _scale;
    QCheckBox* _colour_vision;
    QCheckBox* _hazard_clarity;
    settings::SettingsManager* _settings;
    DisplayControl* _display;
    bool _was_fullscreen = false;
};

} // namespace screens

#pragma once

namespace screens {

// The program's window as the settings screen changes it: full screen or
// not, at once. The main window is the one; tests make their own.
class DisplayControl {
public:
    virtual ~DisplayControl() = default;

    [[nodiscard]] virtual bool is_fullscreen() const = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
};

} // namespace screens

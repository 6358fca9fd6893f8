#pragma once

#include "input/pad_action_feeder.h"
#include "input/pad_button.h"
#include "input/pad_button_source.h"

#include <QObject>
#include <QString>

namespace input {

// The game controllers plugged in, through SDL2's game controller API: one
// controller is used at a time (the first one plugged in, then the next when
// it goes). poll, called once per frame, takes SDL's events: controllers
// coming and going, and the state of the one in use. Without SDL's
// controller support the source stays empty and says so once in the log.
class GamepadSource final : public PadButtonSource {
    Q_OBJECT
public:
    explicit GamepadSource(QObject* parent = nullptr);
    ~GamepadSource() override;
    GamepadSource(const GamepadSource&) = delete;
    GamepadSource& operator=(const GamepadSource&) = delete;

    [[nodiscard]] bool is_available() const { return _available; }
    [[nodiscard]] bool is_connected() const override { return _controller != nullptr; }
    // The name of the controller in use, empty when none.
    [[nodiscard]] QString controller_name() const;
    [[nodiscard]] const PadState& state() const { return _state; }

    // Takes SDL's pending events and reads the controller in use.
    void poll();

signals:
    // The state of the controller in use changed; all released when it goes.
    void state_changed(const input::PadState& state);

private:
    void _open_first();
    void _close();
    void _read_state();

    bool _available = false;
    // SDL_GameController*, kept opaque so that no SDL header leaks out.
    void* _controller = nullptr;
    int _instance_id = -1;
    PadState _state;
};

} // namespace input

#pragma once

#include <array>

namespace input {

// The ten actions of the game, by the names the key binding file and the
// controller use.
inline constexpr const char* MOVE_UP = "move_up";
inline constexpr const char* MOVE_DOWN = "move_down";
inline constexpr const char* MOVE_LEFT = "move_left";
inline constexpr const char* MOVE_RIGHT = "move_right";
inline constexpr const char* OATH = "oath";
inline constexpr const char* SUSPICION = "suspicion";
inline constexpr const char* PLACE_BOMB = "place_bomb";
inline constexpr const char* DEFUSE = "defuse";
inline constexpr const char* CYCLE_TARGET_PREV = "cycle_target_prev";
inline constexpr const char* CYCLE_TARGET_NEXT = "cycle_target_next";

// All ten, in the order the key bindings go through them.
inline constexpr std::array<const char*, 10> ACTIONS = {
    MOVE_UP,   MOVE_DOWN,  MOVE_LEFT, MOVE_RIGHT,        OATH,
    SUSPICION, PLACE_BOMB, DEFUSE,    CYCLE_TARGET_PREV, CYCLE_TARGET_NEXT};

} // namespace input

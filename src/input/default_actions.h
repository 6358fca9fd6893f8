#pragma once

namespace input {

class InputActionMap;

// Adds the ten actions of the game with their default keys, each key named by
// its place on the keyboard: move_up W and Up, move_down S and Down,
// move_left A and Left, move_right D and Right, oath J, suspicion K,
// place_bomb U, defuse I, cycle_target_prev O, cycle_target_next L. An action
// the map already has keeps its inputs and gains the missing defaults.
void add_default_actions(InputActionMap& map);

} // namespace input

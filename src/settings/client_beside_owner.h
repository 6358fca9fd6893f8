#pragma once

namespace platform {
class RandomSource;
}

namespace settings {

class InstanceSlot;
class KeyBindManager;
class SettingsManager;

// Makes a client that does not own the settings (see InstanceSlot) a player
// of its own: it reads the owner's nickname and key bindings but writes
// nothing over the owner's files (a change holds for its run, and a save
// answers owned_by_other_client, which the screens show as they show any
// failed save), and it plays under the player id kept in its slot's own
// folder (a fresh one for each run when it has no slot). Says so in one log
// line. The owner of the settings is left as it is.
void set_up_client_beside_owner(const InstanceSlot& slot, SettingsManager& settings,
                                KeyBindManager& key_binds, platform::RandomSource& random);

} // namespace settings

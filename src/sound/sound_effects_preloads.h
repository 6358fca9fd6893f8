// Generated automatically by tools/generate_sound_preloads: do not edit by hand.
// After adding or removing sound effects, run the generator once from the development environment.
#pragma once

#include "sound/sound_effects_table.h"

namespace sound {

// The sound categories and their files, loaded together with the table
// when SoundEffects starts.
class SoundEffectsPreloads {
public:
    // Category -> its files as project paths, both in character-code order.
    [[nodiscard]] static const SoundEffectsTable& get_streams();
};

} // namespace sound

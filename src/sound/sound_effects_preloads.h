// Generated automatically by tools/generate_sound_preloads: do not edit by hand.
// After adding or removing sound effects, run the generator once from the development environment.
#pragma once

#include "sound/sound_effects_table.h"

namespace sound {

class SoundEffectsPreloads {
public:
    // Every category with its sound files, both in character-code order.
    [[nodiscard]] static const SoundEffectsTable& get_streams();
};

} // namespace sound

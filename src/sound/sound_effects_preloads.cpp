// Generated automatically by tools/generate_sound_preloads: do not edit by hand.
// After adding or removing sound effects, run the generator once from the development environment.
#include "sound/sound_effects_preloads.h"

namespace sound {

const SoundEffectsTable& SoundEffectsPreloads::get_streams() {
    static const SoundEffectsTable streams{};
    return streams;
}

} // namespace sound

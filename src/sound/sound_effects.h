#pragma once

#include "sound/sound_backend.h"
#include "sound/sound_effects_table.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform {
class RandomSource;
}

namespace sound {

// The process-wide player of short sound effects: a caller names a category
// ("oath"), and a random sound of it plays on the first idle player of a fixed
// pool of eight, so up to eight effects sound at once.
class SoundEffects {
public:
    static constexpr int POOL_SIZE = 8;

    // Takes the table generated from assets/audio/, loads all its sounds
    // through the backend and creates the eight players. The random source
    // picks the sounds; both must outlive this object.
    SoundEffects(SoundBackend& backend, platform::RandomSource& random);
    // The same with another table (tests).
    SoundEffects(SoundBackend& backend, platform::RandomSource& random,
                 SoundEffectsTable streams_by_dir);
    ~SoundEffects();

    // Plays a random sound of the category named by dir_path (the part after
    // its last "/" when it has one). Answers false, silently, when the table
    // has no such category or it has no sounds.
    bool play_random_from_dir(const QString& dir_path);

    // The category a path names: the text after its last "/".
    [[nodiscard]] static QString category_from_path(const QString& dir_path);

private:
    [[nodiscard]] SoundPlayer& choose_player();

    platform::RandomSource& _random;
    SoundEffectsTable _streams_by_dir;
    std::vector<std::unique_ptr<SoundPlayer>> _players;
};

} // namespace sound

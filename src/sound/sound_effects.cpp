/*
 * Plays a random sound of a category on a fixed pool of players. The constructor loads every sound
 * of the table and then creates the pool; a play request finds the category, draws one of its
 * sounds and hands it to an idle player.
 */
#include "sound/sound_effects.h"

#include "platform/random_source.h"
#include "sound/sound_effects_preloads.h"

#include <utility>

namespace sound {

SoundEffects::SoundEffects(SoundBackend& backend, platform::RandomSource& random)
    : SoundEffects(backend, random, SoundEffectsPreloads::get_streams()) {}

SoundEffects::SoundEffects(SoundBackend& backend, platform::RandomSource& random,
                           SoundEffectsTable streams_by_dir)
    : _random(random), _streams_by_dir(std::move(streams_by_dir)) {
    QStringList all_sounds;
    for (const QStringList& sounds : std::as_const(_streams_by_dir)) {
        all_sounds += sounds;
    }
    backend.load_sounds(all_sounds);
    _players.reserve(POOL_SIZE);
    for (int index = 0; index < POOL_SIZE; ++index) {
        _players.push_back(backend.create_player(index));
    }
}

SoundEffects::~SoundEffects() = default;

QString SoundEffects::category_from_path(const QString& dir_path) {
    const qsizetype slash = dir_path.lastIndexOf(QLatin1Char('/'));
    // "assets/audio/set-bomb" gives "set-bomb", and a bare name is returned unchanged.
    return slash < 0 ? dir_path : dir_path.mid(slash + 1);
}

bool SoundEffects::play_random_from_dir(const QString& dir_path) {
    const auto found = _streams_by_dir.constFind(category_from_path(dir_path));
    // An empty list must stop here, since the remainder below would divide by zero.
    if (found == _streams_by_dir.cend() || found->isEmpty()) {
        return false;
    }
    const QStringList& sounds = *found;
    // With 3 sounds, a draw of 7 picks index 1.
    const auto index =
        static_cast<qsizetype>(_random.next_u32() % static_cast<std::uint32_t>(sounds.size()));
    choose_player().play(sounds.at(index));
    // True means a sound was chosen, not that it was heard.
    return true;
}

SoundPlayer& SoundEffects::choose_player() {
    for (const auto& player : _players) {
        if (!player->is_playing()) {
            return *player;
        }
    }
    // Every player is busy: the first one's sound is cut off, so no cue is
    // ever dropped.
    return *_players.front();
}

} // namespace sound

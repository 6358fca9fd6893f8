/*
 * Opens one output with a channel for each pool player, then builds effects, music and levels on
 * it.
 */
#include "sound/audio_system.h"

#include <QDir>

namespace sound {

AudioSystem::AudioSystem(const QString& assets_root, platform::RandomSource& random)
    : _audio(SoundEffects::POOL_SIZE), _backend(_audio, assets_root), _effects(_backend, random),
      _music(_audio, QDir(assets_root).filePath(QString::fromLatin1(MATCH_MUSIC_PATH))),
      _levels(_audio, _effects) {}

} // namespace sound

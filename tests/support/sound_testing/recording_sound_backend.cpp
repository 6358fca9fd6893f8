/*
 * Hands out players that only report back to their backend, which holds the plays and one busy
 * flag for each player index.
 */
#include "sound_testing/recording_sound_backend.h"

#include <QDir>
#include <QFileInfo>

namespace sound_testing {

// Keeps no state of its own; it refers to the backend, which must therefore outlive it.
class RecordingSoundPlayer : public sound::SoundPlayer {
public:
    RecordingSoundPlayer(RecordingSoundBackend& backend, int index)
        : _backend(backend), _index(index) {}

    void play(const QString& sound_path) override { _backend.record_play(_index, sound_path); }
    [[nodiscard]] bool is_playing() const override { return _backend.is_busy(_index); }

private:
    RecordingSoundBackend& _backend;
    int _index;
};

RecordingSoundBackend::RecordingSoundBackend() = default;
RecordingSoundBackend::~RecordingSoundBackend() = default;

void RecordingSoundBackend::load_sounds(const QStringList& sound_paths) {
    _loaded += sound_paths;
}

std::unique_ptr<sound::SoundPlayer> RecordingSoundBackend::create_player(int index) {
    // Grows the flags to cover the index and never shrinks them: index 2 on an empty backend makes
    // three free slots.
    if (index >= static_cast<int>(_busy.size())) {
        _busy.resize(static_cast<std::size_t>(index) + 1, false);
    }
    return std::make_unique<RecordingSoundPlayer>(*this, index);
}

QStringList RecordingSoundBackend::played_categories() const {
    QStringList categories;
    for (const RecordedPlay& play : _plays) {
        // The last folder of the path counts, so a/steps/one.wav gives "steps".
        categories << QFileInfo(play.sound_path).dir().dirName();
    }
    return categories;
}

bool RecordingSoundBackend::is_busy(int index) const {
    return index >= 0 && index < static_cast<int>(_busy.size()) &&
           _busy[static_cast<std::size_t>(index)];
}

void RecordingSoundBackend::set_busy(int index, bool busy) {
    if (index >= 0 && index < static_cast<int>(_busy.size())) {
        _busy[static_cast<std::size_t>(index)] = busy;
    }
}

void RecordingSoundBackend::finish_all() {
    // Keeps the size, so player_count() does not change.
    _busy.assign(_busy.size(), false);
}

void RecordingSoundBackend::record_play(int index, const QString& sound_path) {
    _plays.push_back({index, sound_path});
    // The play stays recorded even if set_busy() ignores an index out of range.
    set_busy(index, true);
}

} // namespace sound_testing

#pragma once

#include "sound/sound_backend.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace sound_testing {

// One play recorded by the fake backend: which pool player, which sound.
struct RecordedPlay {
    int player_index = -1;
    QString sound_path;

    friend bool operator==(const RecordedPlay&, const RecordedPlay&) = default;
};

// A sound backend that plays nothing and records everything: the sounds
// loaded, and each play with its player. A player is busy from its play until
// the test calls finish() (or set_busy(false)), as a real voice would be.
class RecordingSoundBackend : public sound::SoundBackend {
public:
    RecordingSoundBackend();
    ~RecordingSoundBackend() override;

    void load_sounds(const QStringList& sound_paths) override;
    [[nodiscard]] std::unique_ptr<sound::SoundPlayer> create_player(int index) override;

    [[nodiscard]] const QStringList& loaded_sounds() const { return _loaded; }
    [[nodiscard]] const std::vector<RecordedPlay>& plays() const { return _plays; }
    // The category of each play (the folder name of its sound), in order.
    [[nodiscard]] QStringList played_categories() const;
    void clear_plays() { _plays.clear(); }

    [[nodiscard]] int player_count() const { return static_cast<int>(_busy.size()); }
    [[nodiscard]] bool is_busy(int index) const;
    void set_busy(int index, bool busy);
    // Ends every sound, as when they have all played out.
    void finish_all();

private:
    friend class RecordingSoundPlayer;
    void record_play(int index, const QString& sound_path);

    QStringList _loaded;
    std::vector<RecordedPlay> _plays;
    std::vector<bool> _busy;
};

} // namespace sound_testing

#include "platform/random_source.h"
#include "sound/mixer_audio.h"
#include "sound/mixer_levels.h"
#include "sound/mixer_music_player.h"
#include "sound/mixer_sound_backend.h"
#include "sound/sound_effects.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int CHANNELS = 2;

// One cue of the scripted match: its category, the one sound it plays and
// when, in seconds after the output opened.
struct ScriptedCue {
    const char* category;
    const char* file;
    double at_sec;
};

// The cues a match raises, in an order a match can raise them; the
// explosion and the punishment of a bomb that killed a robot sound together.
const std::vector<ScriptedCue>& script() {
    static const std::vector<ScriptedCue> cues = {
        {"oath", "assets/audio/oath/oath-4.mp3", 1.0},
        {"suspicion", "assets/audio/suspicion/suspicion-1.mp3", 2.0},
        {"set-bomb", "assets/audio/set-bomb/set-bomb-1.mp3", 3.0},
        {"bomb-found", "assets/audio/bomb-found/bomb-found-1.mp3", 4.0},
        {"disaster-warning", "assets/audio/disaster-warning/disaster-warning-1.mp3", 5.0},
        {"defused", "assets/audio/defused/defused-1.mp3", 6.0},
        {"explosion", "assets/audio/explosion/explosion-1.mp3", 7.0},
        {"punished", "assets/audio/punished/punished-1.mp3", 7.0},
        {"disaster-death", "assets/audio/disaster-death/disaster-death-1.mp3", 8.5},
    };
    return cues;
}

constexpr double SCRIPT_END_SEC = 9.6;

// Left channel of interleaved 16-bit stereo samples, as reals.
std::vector<double> left_channel(const std::int16_t* samples, std::size_t frame_count) {
    std::vector<double> left(frame_count);
    for (std::size_t i = 0; i < frame_count; ++i) {
        left[i] = samples[i * CHANNELS];
    }
    return left;
}

// The loudest stretch of a sound, the part that is easiest to find again.
std::size_t loudest_window_start(const std::vector<double>& sound, std::size_t window) {
    std::size_t best = 0;
    double best_energy = -1;
    for (std::size_t start = 0; start + window <= sound.size(); start += window / 4) {
        double energy = 0;
        for (std::size_t i = 0; i < window; ++i) {
            energy += sound[start + i] * sound[start + i];
        }
        if (energy > best_energy) {
            best_energy = energy;
            best = start;
        }
    }
    return best;
}

struct Match {
    double correlation = 0;
    double onset_sec = 0;
};

// Where in [from_sec, to_sec) the sound starts in the mix, by the normalised
// correlation of its loudest stretch with the mix: 1 for the sound alone,
// lower when other sounds play under it, near 0 where it does not play.
Match find_sound(const std::vector<double>& mix, const std::vector<double>& sound, double from_sec,
                 double to_sec) {
    const std::size_t window = std::min<std::size_t>(sound.size(), RATE / 10);
    const std::size_t offset = loudest_window_start(sound, window);
    double sound_norm = 0;
    for (std::size_t i = 0; i < window; ++i) {
        sound_norm += sound[offset + i] * sound[offset + i];
    }
    sound_norm = std::sqrt(sound_norm);
    Match best;
    const auto first = static_cast<std::ptrdiff_t>(std::max(0.0, from_sec) * RATE);
    const auto last = static_cast<std::ptrdiff_t>(to_sec * RATE);
    for (std::ptrdiff_t onset = first; onset < last; ++onset) {
        const auto start = static_cast<std::size_t>(onset) + offset;
        if (start + window > mix.size()) {
            break;
        }
        double dot = 0;
        double mix_norm = 0;
        for (std::size_t i = 0; i < window; ++i) {
            dot += mix[start + i] * sound[offset + i];
            mix_norm += mix[start + i] * mix[start + i];
        }
        if (mix_norm <= 0) {
            continue;
        }
        const double correlation = dot / (sound_norm * std::sqrt(mix_norm));
        if (correlation > best.correlation) {
            best = {correlation, static_cast<double>(onset) / RATE};
        }
    }
    return best;
}

double rms_dbfs(const std::vector<double>& mix, double from_sec, double to_sec) {
    const auto from = static_cast<std::size_t>(from_sec * RATE);
    const auto to = std::min(mix.size(), static_cast<std::size_t>(to_sec * RATE));
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += mix[i] * mix[i];
    }
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
    return 20 * std::log10(std::max(rms, 1.0) / 32768.0);
}

class MixCapture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        _capture_path = _dir.filePath(QStringLiteral("mix.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", _capture_path.toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("SDL_DISKAUDIOFILE");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    [[nodiscard]] static QString source_path(const char* relative) {
        return QStringLiteral(CLIENT_SOURCE_DIR "/") + QLatin1String(relative);
    }

    QTemporaryDir _dir;
    QString _capture_path;
};

// Plays the scripted match at the default levels into the disk driver's file,
// then looks in the file for every cue at its moment, for the music under and
// between the cues, and for any clipped sample.
TEST_F(MixCapture, EveryCueIsHeardOverTheMusicAndNothingClips) {
    sound::SoundEffectsTable table;
    for (const ScriptedCue& cue : script()) {
        table[QString::fromLatin1(cue.category)] = {QString::fromLatin1(cue.file)};
    }
    std::vector<std::vector<double>> cue_sounds;
    {
        sound::MixerAudio audio(sound::SoundEffects::POOL_SIZE);
        ASSERT_TRUE(audio.is_open()) << "SDL's disk audio driver did not open";
        QElapsedTimer clock;
        clock.start();
        platform::RandomSource random(7);
        sound::MixerSoundBackend backend(audio, QStringLiteral(CLIENT_SOURCE_DIR));
        sound::SoundEffects effects(backend, random, table);
        sound::MixerMusicPlayer music(audio, source_path("assets/music/match-loop.mp3"));
        ASSERT_TRUE(music.has_music());
        sound::MixerLevels levels(audio, effects);
        levels.apply(sound::MixLevels{});
        for (const ScriptedCue& cue : script()) {
            Mix_Chunk* chunk = backend.chunk(QString::fromLatin1(cue.file));
            ASSERT_NE(chunk, nullptr) << cue.file;
            cue_sounds.push_back(left_channel(reinterpret_cast<const std::int16_t*>(chunk->abuf),
                                              chunk->alen / sizeof(std::int16_t) / CHANNELS));
        }
        music.play();
        for (const ScriptedCue& cue : script()) {
            while (clock.elapsed() < static_cast<qint64>(cue.at_sec * 1000)) {
                QTest::qWait(2);
            }
            EXPECT_TRUE(effects.play_random_from_dir(QString::fromLatin1(cue.category)));
        }
        while (clock.elapsed() < static_cast<qint64>(SCRIPT_END_SEC * 1000)) {
            QTest::qWait(10);
        }
    }

    QFile file(_capture_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    const std::size_t sample_count = static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t);
    ASSERT_GE(sample_count, static_cast<std::size_t>(SCRIPT_END_SEC * 0.9 * RATE * CHANNELS));

    int clipped = 0;
    int peak = 0;
    for (std::size_t i = 0; i < sample_count; ++i) {
        const int value = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, value);
        clipped += value >= std::numeric_limits<std::int16_t>::max() ? 1 : 0;
    }
    const double peak_dbfs = 20 * std::log10(std::max(peak, 1) / 32768.0);
    std::printf("mix peak %.1f dBFS, %d clipped samples\n", peak_dbfs, clipped);
    EXPECT_EQ(clipped, 0);

    const std::vector<double> mix = left_channel(samples, sample_count / CHANNELS);
    for (std::size_t i = 0; i < script().size(); ++i) {
        const ScriptedCue& cue = script()[i];
        // The output runs a buffer or two ahead of the moment a cue starts.
        const Match heard = find_sound(mix, cue_sounds[i], cue.at_sec - 0.15, cue.at_sec + 0.25);
        std::printf("%-16s at %.2f s: heard at %.3f s, correlation %.2f\n", cue.category,
                    cue.at_sec, heard.onset_sec, heard.correlation);
        EXPECT_GT(heard.correlation, 0.3) << cue.category;
        // The same sound where only the music plays (before the first cue)
        // matches far less: the test tells a cue from none.
        const Match absent = find_sound(mix, cue_sounds[i], 0.2, 0.8);
        EXPECT_LT(absent.correlation + 0.15, heard.correlation) << cue.category;
        // The music plays on under the cue's moment.
        EXPECT_GT(rms_dbfs(mix, cue.at_sec - 0.3, cue.at_sec - 0.05), -40.0) << cue.category;
    }
}

} // namespace

/*
 * Runs the sound classes against the real SDL2_mixer library, so most tests need a machine where
 * an audio output can be opened. The fixture opens the audio, and the backends, music players and
 * levels built in a test body all work on that one object. Results are read both from the classes
 * and straight from the mixer's global channel and music state. The last part changes the
 * environment before any audio is opened, then captures the process's output to see what is
 * reported when no device exists.
 */
#include "sound/audio_system.h"
#include "sound/mixer_audio.h"
#include "sound/mixer_levels.h"
#include "sound/mixer_music_player.h"
#include "sound/mixer_sound_backend.h"
#include "sound/sound_effects.h"

#include "platform/random_source.h"
#include "recording_log.h"
#include "sound/sound_effects_preloads.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using sound::MixerAudio;
using sound::MixerMusicPlayer;
using sound::MixerSoundBackend;

// The wait returns as soon as its condition holds, so this length is only spent when a test fails.
constexpr int WAIT_LIMIT_MS = 5000;

// A mono 16-bit PCM WAV file of a quiet tone, for a music piece that ends
// quickly.
QByteArray short_wav(int sample_rate, int sample_count) {
    // The sign flips every 20 samples, a square wave with a period of 40 samples, or about 551 Hz
    // at a rate of 22050.
    QByteArray samples;
    for (int i = 0; i < sample_count; ++i) {
        const qint16 value = (i / 20) % 2 == 0 ? 2000 : -2000;
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    // These copy the number in the host's byte order, which is what WAV expects on a little-endian
    // machine.
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The 36 counts the header bytes after the RIFF size field: 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's own header. With 2205 samples the data is 4410 bytes and the RIFF
    // size 4446.
    QByteArray wav = "RIFF" + u32(static_cast<quint32>(36 + samples.size())) + "WAVEfmt " +
                     u32(16) + u16(1) + u16(1) + u32(static_cast<quint32>(sample_rate)) +
                     u32(static_cast<quint32>(sample_rate * 2)) + u16(2) + u16(16) + "data" +
                     u32(static_cast<quint32>(samples.size())) + samples;
    return wav;
}

class MixerTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against audio that
    // did not open.
    void SetUp() override { ASSERT_TRUE(_audio.is_open()); }

    // Being a fixture member, it is new for each test and outlives the backends and players that
    // the test body creates on it.
    MixerAudio _audio{sound::SoundEffects::POOL_SIZE};
};

TEST_F(MixerTest, AudioOpensWithOneChannelPerPoolPlayer) {
    // The literal pins the pool size. The pool test below also counts to 8, so a change of
    // POOL_SIZE has to reach both.
    EXPECT_EQ(_audio.channel_count(), 8);
}

// Ctrl+C and a plain kill must still stop the program once audio runs.
TEST_F(MixerTest, StopSignalsKeepTheirDefaultOrInheritedHandling) {
    // SDL can install its own handlers for these two signals when it starts. Passing no new action
    // to sigaction only reads the current one, and SIG_IGN is accepted because an ignored signal
    // stays ignored in a child program.
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        ASSERT_EQ(sigaction(signal_number, nullptr, &current), 0);
        EXPECT_TRUE(current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
            << "signal " << signal_number << " has a handler of its own";
    }
}

TEST_F(MixerTest, BackendLoadsEverySoundOfTheTableAndPlaysFromMemory) {
    MixerSoundBackend backend(_audio, QStringLiteral(CLIENT_SOURCE_DIR));
    QStringList all;
    for (const QStringList& files : sound::SoundEffectsPreloads::get_streams()) {
        all += files;
    }
    backend.load_sounds(all);
    // Tied to the preload table: adding or removing a sound there means changing this number. The
    // loop below then names the path that has no chunk.
    EXPECT_EQ(backend.loaded_count(), 29);
    for (const QString& path : all) {
        EXPECT_NE(backend.chunk(path), nullptr) << path.toStdString();
    }

    auto player = backend.create_player(3);
    EXPECT_FALSE(player->is_playing());
    player->play(all.first());
    EXPECT_TRUE(player->is_playing()) << "playing from the moment it starts";
    player->play(all.last()); // a busy player takes a new sound
    EXPECT_TRUE(player->is_playing());
}

TEST_F(MixerTest, EffectsPoolOverTheMixerUsesItsEightChannels) {
    MixerSoundBackend backend(_audio, QStringLiteral(CLIENT_SOURCE_DIR));
    platform::RandomSource random(5);
    sound::SoundEffects effects(backend, random);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(effects.play_random_from_dir("explosion"));
    }
    // Needs all eight cues to be still sounding, which holds because they were started just
    // before. A cue that reused a busy channel would leave another one silent and fail here.
    for (int channel = 0; channel < 8; ++channel) {
        EXPECT_TRUE(Mix_Playing(channel)) << "channel " << channel;
    }
    EXPECT_TRUE(effects.play_random_from_dir("oath")) << "the ninth cue is never dropped";
}

TEST_F(MixerTest, SoundThatCannotBeLoadedIsLoggedAndPlaysNothing) {
    // Two kinds of failure are covered: a file that does not exist and one that exists but cannot
    // be decoded.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(dir.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sound at all");
    junk.close();

    MixerSoundBackend backend(_audio, dir.path());
    test_support::RecordingLog log;
    backend.load_sounds({"missing.mp3", "junk.mp3"});
    EXPECT_EQ(backend.loaded_count(), 0);
    // One line per file, in the order they were asked for.
    ASSERT_EQ(log.lines.size(), 2) << log.lines.join(u'\n').toStdString();
    // Builds only the fixed start of the line. The reason after the last colon is left unchecked.
    const auto line_start = [&dir](const char* name) {
        return QStringLiteral("[Sound] 无法加载音效: %1: ")
            .arg(QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(name))));
    };
    EXPECT_TRUE(log.lines[0].startsWith(line_start("missing.mp3"))) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[1].startsWith(line_start("junk.mp3"))) << log.lines[1].toStdString();

    auto player = backend.create_player(0);
    player->play("missing.mp3");
    EXPECT_FALSE(player->is_playing());
}

TEST_F(MixerTest, MatchMusicLoadsPlaysAndStopsWithoutAnEndEvent) {
    MixerMusicPlayer music(_audio,
                           QStringLiteral(CLIENT_SOURCE_DIR "/assets/music/match-loop.mp3"));
    ASSERT_TRUE(music.has_music());
    int finished = 0;
    music.set_finished_handler([&] { ++finished; });
    music.play();
    EXPECT_TRUE(music.is_playing());
    music.stop();
    EXPECT_FALSE(music.is_playing());
    // Polling and then running the event queue gives a pending end event its chance to arrive;
    // without both, the zero below would prove little.
    music.poll_finished();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0) << "stopping is not reaching the end";
}

TEST_F(MixerTest, MusicThatEndsRaisesTheEventOnTheMainThreadAndCanLoop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("short.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(short_wav(22050, 2205)); // 0.1 s
    file.close();

    MixerMusicPlayer music(_audio, path);
    ASSERT_TRUE(music.has_music());
    int finished = 0;
    const Qt::HANDLE main_thread = QThread::currentThreadId();
    bool on_main_thread = true;
    // The first end starts the piece again and the second satisfies the wait below, so the test
    // takes a little over 0.2 s. The thread flag stays false once any call came from another
    // thread.
    music.set_finished_handler([&] {
        on_main_thread = on_main_thread && QThread::currentThreadId() == main_thread;
        if (++finished == 1) {
            music.play(); // loop once, as the match screen does
        }
    });
    music.play();
    // The wait keeps processing events, which a plain sleep would not do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished >= 2; }, WAIT_LIMIT_MS));
    EXPECT_TRUE(on_main_thread);
    EXPECT_FALSE(music.is_playing());
}

TEST_F(MixerTest, MissingMusicIsLoggedAndNeverPlays) {
    // The log must exist before the player, because the failure is already reported while the
    // player is constructed.
    const test_support::RecordingLog log;
    MixerMusicPlayer music(_audio, QStringLiteral("/nonexistent/music.mp3"));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(
        QStringLiteral("[Sound] 无法加载音乐: ") +
        QDir::toNativeSeparators(QStringLiteral("/nonexistent/music.mp3")) + QStringLiteral(": ")))
        << log.lines[0].toStdString();
    EXPECT_FALSE(music.has_music());
    // Without music, play and stop must still be callable and do nothing.
    music.play();
    EXPECT_FALSE(music.is_playing());
    music.stop();
}

TEST(AudioSystem, StartsWithEverySoundLoadedAndTheMatchMusic) {
    platform::RandomSource random(9);
    sound::AudioSystem audio(QStringLiteral(CLIENT_SOURCE_DIR), random);
    ASSERT_TRUE(audio.has_audio_output());
    EXPECT_TRUE(audio.match_music().has_music());
    EXPECT_TRUE(audio.sound_effects().play_random_from_dir("oath"));
    // The first cue of a fresh system goes to channel 0.
    EXPECT_TRUE(Mix_Playing(0));
    audio.match_music().play();
    EXPECT_TRUE(audio.match_music().is_playing());
}

// The levels reach SDL2_mixer's channel and music volumes, scaled below the
// full volume so that the effects and the music leave each other headroom.
TEST_F(MixerTest, LevelsSetTheMixerVolumesAndMuteSilencesBoth) {
    platform::RandomSource random(3);
    MixerSoundBackend backend(_audio, QStringLiteral(CLIENT_SOURCE_DIR));
    sound::SoundEffects effects(backend, random, {});
    sound::MixerLevels levels(_audio, effects);
    // Expected volumes come from the same function the levels use, so the gains can be tuned
    // without editing this test. Only their order is fixed: music below effects, effects below the
    // mixer's maximum.
    const int full_effects =
        sound::MixerLevels::mixer_volume(100, sound::MixerLevels::EFFECTS_FULL_GAIN);
    const int full_music =
        sound::MixerLevels::mixer_volume(100, sound::MixerLevels::MUSIC_FULL_GAIN);
    EXPECT_LT(full_effects, MIX_MAX_VOLUME);
    EXPECT_LT(full_music, full_effects);
    // A volume of -1 asks the mixer for the current value and changes nothing.
    EXPECT_EQ(Mix_Volume(0, -1), full_effects) << "the defaults apply at once";
    EXPECT_EQ(Mix_VolumeMusic(-1), full_music);

    levels.apply({50, 25, false});
    for (int channel = 0; channel < _audio.channel_count(); ++channel) {
        EXPECT_EQ(Mix_Volume(channel, -1),
                  sound::MixerLevels::mixer_volume(50, sound::MixerLevels::EFFECTS_FULL_GAIN));
    }
    EXPECT_EQ(Mix_VolumeMusic(-1),
              sound::MixerLevels::mixer_volume(25, sound::MixerLevels::MUSIC_FULL_GAIN));
    levels.apply({50, 25, true});
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // Muting zeroes the mixer volumes but keeps the chosen percentages.
    EXPECT_EQ(levels.levels(), (sound::MixLevels{50, 25, true}));
    // The mixer's volumes are global library state, so the test does not end muted.
    levels.apply({});
}

// MIX_MAX_VOLUME is 128. A percentage of 250 is clamped to 100, so a gain of 0.5 gives 64 where
// the raw value would give 160.
TEST(MixerVolume, PercentsScaleTheFullGainAndAreClamped) {
    EXPECT_EQ(sound::MixerLevels::mixer_volume(100, 1.0), MIX_MAX_VOLUME);
    EXPECT_EQ(sound::MixerLevels::mixer_volume(50, 1.0), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(sound::MixerLevels::mixer_volume(0, 0.4), 0);
    EXPECT_EQ(sound::MixerLevels::mixer_volume(250, 0.5), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(sound::MixerLevels::mixer_volume(-20, 0.5), 0);
}

// What the program writes to standard output and standard error while it
// runs, both caught in one file.
class CapturedOutput {
public:
    // Flushing first sends text that is already buffered to the real streams instead of the
    // capture. Redirecting the descriptors, not the C streams, also catches what libraries write
    // directly. Both descriptors share one file offset, so neither stream overwrites the other.
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        _saved_out = dup(STDOUT_FILENO);
        _saved_err = dup(STDERR_FILENO);
        _file = std::tmpfile();
        dup2(fileno(_file), STDOUT_FILENO);
        dup2(fileno(_file), STDERR_FILENO);
    }
    // Restores the streams even when lines() was never called, and before the file closes.
    ~CapturedOutput() {
        restore();
        std::fclose(_file);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture, so later output is not seen. The rewind is needed because writing left the
    // shared offset at the end, and empty lines are dropped from the result.
    QStringList lines() {
        restore();
        std::rewind(_file);
        QByteArray text;
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, _file)) {
            text.append(buffer, static_cast<qsizetype>(n));
        }
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // May run twice, from lines() and from the destructor; the -1 marks it as done. The flush has
    // to come before the descriptors are switched back, or buffered text would miss the file.
    void restore() {
        if (_saved_out < 0) {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(_saved_out, STDOUT_FILENO);
        dup2(_saved_err, STDERR_FILENO);
        close(_saved_out);
        close(_saved_err);
        _saved_out = _saved_err = -1;
    }

    std::FILE* _file = nullptr;
    int _saved_out = -1;
    int _saved_err = -1;
};

struct NoDeviceCase {
    const char* name;
    // SDL's audio driver; ALSA is given an empty configuration, so it finds
    // no device on any machine, with or without a sound card.
    const char* driver;
};

void PrintTo(const NoDeviceCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets the environment in the constructor, so it is in place before the test body opens any audio.
class WithoutASoundDevice : public testing::TestWithParam<NoDeviceCase> {
protected:
    WithoutASoundDevice() {
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        _saved_driver = driver;
        qputenv("SDL_AUDIODRIVER", GetParam().driver);
        QFile empty(_dir.filePath(QStringLiteral("alsa.conf")));
        EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
        qputenv("ALSA_CONFIG_PATH", empty.fileName().toLocal8Bit());
    }
    ~WithoutASoundDevice() override {
        qputenv("SDL_AUDIODRIVER", _saved_driver);
        qunsetenv("ALSA_CONFIG_PATH");
    }

    // Holds the empty ALSA configuration for as long as the test runs and deletes it afterwards.
    QTemporaryDir _dir;
    QByteArray _saved_driver;
};

TEST_P(WithoutASoundDevice, TheClientSaysSoInOneLineAndRunsSilent) {
    // The inner block ends before the lines are read, so output from the destructors counts too. A
    // check that fails inside it prints into the capture and shows up in the joined lines below.
    CapturedOutput output;
    {
        MixerAudio audio(sound::SoundEffects::POOL_SIZE);
        EXPECT_FALSE(audio.is_open());
        MixerSoundBackend backend(audio, QStringLiteral(CLIENT_SOURCE_DIR));
        // Loading without a device must stay quiet: a message per sound would break the one-line
        // limit.
        backend.load_sounds(
            sound::SoundEffectsPreloads::get_streams().value(QStringLiteral("oath")));
        EXPECT_EQ(backend.loaded_count(), 0);
    }
    const QStringList lines = output.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().startsWith(
        QStringLiteral("[Sound] %1: ").arg(QString::fromUtf8(MixerAudio::NO_DEVICE_LINE))))
        << lines.first().toStdString();
}

// One driver is known but finds no card, the other is a name SDL does not know. Both must end in
// the same single line.
constexpr NoDeviceCase NO_DEVICE_CASES[] = {
    {"alsa_without_a_card", "alsa"},
    {"a_driver_this_sdl_lacks", "no-such-driver"},
};

INSTANTIATE_TEST_SUITE_P(Sound, WithoutASoundDevice, testing::ValuesIn(NO_DEVICE_CASES),
                         [](const testing::TestParamInfo<NoDeviceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

/*
 * Runs SettingsManager over real files in a temporary folder and checks what it answers, what
 * reaches settings.cfg, and what outlives a restart, a reload or a failed save. A typical test
 * writes the file by hand or leaves it out, starts a manager, changes values through it, and then
 * reads the file back through a separate ConfigStore or starts a second manager as the next run.
 * Managers of one test share the folder and a counter that seeds their random generators, so
 * made-up nicknames and ids are repeatable. Parameterized suites repeat the same steps for damaged
 * values, for unwritable folders and for values set while saving fails.
 */
#include "settings/settings_manager.h"

#include "platform/random_source.h"
#include "settings/text_utils.h"

#include "file_io.h"
#include "recording_log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using settings::SettingsManager;

// A data folder per test, and managers ("runs of the client") over it whose
// random generators come from a fixed sequence of seeds.
class SettingsManagerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    // An empty data_dir stands for the test's own folder. The generator factory refers to the
    // fixture, so a manager must not outlive it.
    [[nodiscard]] std::unique_ptr<SettingsManager> start(const QString& data_dir = {}) {
        return std::make_unique<SettingsManager>(
            data_dir.isEmpty() ? _dir.path() : data_dir, [this] {
                // Counted before use, so the first generator gets seed 1001 and the second 1002,
                // even when they belong to different managers.
                // PlayerIdDrawsEachCharacterFromTheSixtyTwo relies on the 1001.
                ++_generators_made;
                return platform::RandomSource::seeded(1000u +
                                                      static_cast<unsigned>(_generators_made));
            });
    }
    [[nodiscard]] QString config_file() const { return _dir.filePath("settings.cfg"); }
    void write_config(const QByteArray& bytes) { write_all(config_file(), bytes); }
    // Parses the file from disk on every call, so it shows what was saved and not what a manager
    // holds in memory. A failed load is recorded with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    [[nodiscard]] settings::ConfigStore stored_file() const {
        settings::ConfigStore store;
        EXPECT_EQ(store.load_file(config_file()), settings::ConfigError::none);
        return store;
    }

    QTemporaryDir _dir;
    int _generators_made = 0;
};

// Checked apart from SettingsManager::is_valid_player_id, so a fault there shows.
const QRegularExpression VALID_PLAYER_ID(QStringLiteral("^[a-zA-Z0-9]{16}$"));
// The group captures the four digits. The pattern alone would also accept 0042, so the tests check
// the range from 1000 to 9999 separately.
const QRegularExpression FALLBACK_NICKNAME(QStringLiteral("^玩家#(\\d{4})$"));

TEST_F(SettingsManagerTest, FirstRunAnswersOneFallbackNicknamePerProcessAndWritesNothing) {
    auto first_run = start();
    EXPECT_FALSE(first_run->has_player_nickname_configured());
    const QString nickname = first_run->get_player_nickname();
    const QRegularExpressionMatch match = FALLBACK_NICKNAME.match(nickname);
    ASSERT_TRUE(match.hasMatch()) << nickname.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1000);
    EXPECT_LE(match.captured(1).toInt(), 9999);
    // Asking again must give the same name: the fallback is made once and then held in memory,
    // without counting as configured.
    EXPECT_EQ(first_run->get_player_nickname(), nickname);
    EXPECT_EQ(first_run->get_player_nickname(), nickname);
    EXPECT_FALSE(first_run->has_player_nickname_configured());
    EXPECT_FALSE(QFile::exists(config_file())) << "the fallback is never written by itself";

    auto second_run = start();
    const QString next = second_run->get_player_nickname();
    EXPECT_TRUE(FALLBACK_NICKNAME.match(next).hasMatch());
    EXPECT_NE(next, nickname) << "each run makes its own";
    // The first run was asked three times and the second once, yet two generators were made. A
    // third would mean that a fallback was made again without need.
    EXPECT_EQ(_generators_made, 2) << "one generator per fallback made";
}

TEST_F(SettingsManagerTest, FallbackNicknamesSpanTheirWholeRange) {
    auto manager = start();
    int low = 10000;
    int high = 0;
    for (int i = 0; i < 3000; ++i) {
        // Setting an empty name drops the fallback, so the next get_player_nickname() has to make
        // a new one.
        manager->set_player_nickname(QString()); // forget the fallback
        const QRegularExpressionMatch match =
            FALLBACK_NICKNAME.match(manager->get_player_nickname());
        ASSERT_TRUE(match.hasMatch());
        low = std::min(low, match.captured(1).toInt());
        high = std::max(high, match.captured(1).toInt());
    }
    EXPECT_GE(low, 1000);
    // There are 9,000 possible numbers, so 3,000 draws should land about 17 times among the lowest
    // 50 and about as often near the top. An off-by-one at an end is caught by the outer bounds, a
    // range cut short by these inner ones. The seeds are fixed, so the outcome does not vary
    // between runs.
    EXPECT_LT(low, 1050);
    EXPECT_LE(high, 9999);
    EXPECT_GT(high, 9950);
}

TEST_F(SettingsManagerTest, FirstPlayerIdIsMadeSavedAndThenStable) {
    auto manager = start();
    // Asking for the id is enough to create and save it; the test makes no call to save() before
    // it reads the file.
    const QString id = manager->get_player_id();
    EXPECT_TRUE(VALID_PLAYER_ID.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(stored_file().text("settings", "player_id"), id);
    EXPECT_EQ(stored_file().sections(), QStringList{"settings"});

    // With the file gone, the answer can come only from memory, and a write would show up as a new
    // file.
    ASSERT_TRUE(QFile::remove(config_file()));
    EXPECT_EQ(manager->get_player_id(), id);
    EXPECT_FALSE(QFile::exists(config_file())) << "a valid id is answered without writing";

    // save() writes out the store held in memory, which brings back the deleted file with the same
    // id for the next three runs.
    ASSERT_EQ(manager->save(), 0);
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(start()->get_player_id(), id) << "run " << run;
    }
}

TEST_F(SettingsManagerTest, PlayerIdDrawsEachCharacterFromTheSixtyTwo) {
    auto manager = start();
    const QString id = manager->get_player_id();
    // The same seed as the manager's first generator gives the same draws.
    const auto random = platform::RandomSource::seeded(1001u);
    QString expected;
    for (int i = 0; i < SettingsManager::PLAYER_ID_LENGTH; ++i) {
        expected += QLatin1Char(SettingsManager::PLAYER_ID_CHARS[random->next_u32() % 62]);
    }
    EXPECT_EQ(id, expected);
    // The remainder runs from 0 to 61, so the alphabet must have exactly 62 characters for each to
    // be reachable and none to lie past the end.
    EXPECT_EQ(std::strlen(SettingsManager::PLAYER_ID_CHARS), 62u);
}

TEST_F(SettingsManagerTest, InvalidStoredIdsAreReplacedAndSaved) {
    const QByteArray cases[] = {
        "player_id = \"abcdefghijklmno\"",   // 15
        "player_id = \"abcdefghijklmnopq\"", // 17
        "player_id = \"abcdefgh-jklmnop\"",  // a dash
        "player_id = \"abcdefgh jklmnop\"",  // a space
        "player_id = \"abcdéfghijklmnop\"",  // an accented letter
        "player_id = \"abcdefgh中jklmnop\"", // a Chinese letter
        "player_id = \"abcdefgh😀klmnop\"",   // 16 UTF-16 units, 15 characters
        "player_id = 1234567890123456",      // not a text
        "player_id = \"\"",
    };
    for (const QByteArray& line : cases) {
        // The nickname beside the bad id shows that the save replaces one value and leaves its
        // neighbour alone.
        write_config("[settings]\n" + line + "\nplayer_nickname = \"kept\"\n");
        auto manager = start();
        const QString id = manager->get_player_id();
        EXPECT_TRUE(VALID_PLAYER_ID.match(id).hasMatch()) << line.toStdString();
        // A new id must not be a piece of the old one, as it could be if the 17-character id were
        // merely cut to length.
        EXPECT_FALSE(line.contains(id.toUtf8())) << "replaced: " << line.toStdString();
        EXPECT_EQ(stored_file().text("settings", "player_id"), id) << line.toStdString();
        EXPECT_EQ(stored_file().text("settings", "player_nickname"), QStringLiteral("kept"));
        // The replacement is valid, so it is kept: a second call does not make another.
        EXPECT_EQ(manager->get_player_id(), id);
    }
}

TEST_F(SettingsManagerTest, StoredNicknameIsTrimmedAndBlankOrNonTextCountsAsAbsent) {
    // Each value is a piece of TOML, so its own quotes decide whether it is a text, a number, a
    // boolean or an array. Trimming takes control characters as well as spaces: a line break,
    // U+0001 and a space before "bob", and a space and U+007F after it, all go.
    const struct {
        QByteArray value;
        bool configured;
        QString answered;
    } cases[] = {
        {"\"  小明\\t \"", true, QStringLiteral("小明")},
        {"\"\\n\\u0001 bob \\u007f\"", true, QStringLiteral("bob")},
        {"\"   \"", false, QString()},
        {"\"\\t\\r\\n\"", false, QString()},
        {"42", false, QString()},
        {"true", false, QString()},
        {"[\"a\"]", false, QString()},
    };
    for (const auto& c : cases) {
        write_config("[settings]\nplayer_nickname = " + c.value + "\n");
        auto manager = start();
        EXPECT_EQ(manager->has_player_nickname_configured(), c.configured) << c.value.toStdString();
        const QString nickname = manager->get_player_nickname();
        if (c.configured) {
            EXPECT_EQ(nickname, c.answered);
        } else {
            // The rows that are not configured have no expected name of their own; a fallback must
            // be answered in place of the blank or mistyped value.
            EXPECT_TRUE(FALLBACK_NICKNAME.match(nickname).hasMatch()) << c.value.toStdString();
        }
    }
}

TEST_F(SettingsManagerTest, SetNicknameIsAnsweredAtOnceAndWrittenOnlyBySave) {
    auto manager = start();
    manager->set_player_nickname(QStringLiteral("  \t小明同学😀\n"));
    EXPECT_EQ(manager->get_player_nickname(), QStringLiteral("小明同学😀"));
    EXPECT_TRUE(manager->has_player_nickname_configured());
    // Setting a name changes memory alone, so the file does not exist until save() is called.
    EXPECT_FALSE(QFile::exists(config_file()));

    ASSERT_EQ(manager->save(), 0);
    auto next_run = start();
    EXPECT_EQ(next_run->get_player_nickname(), QStringLiteral("小明同学😀"));
    // Four Chinese characters and one emoji make five code points. QString::size() would give 6,
    // because the emoji takes two UTF-16 units.
    EXPECT_EQ(settings::code_point_length(next_run->get_player_nickname()), 5);
    EXPECT_EQ(next_run->get_nickname_max_length(), 12);
}

TEST_F(SettingsManagerTest, NicknameLongerThanTheLimitIsStoredWhole) {
    // Ten Chinese characters and four emoji make 14 code points, two more than the limit of 12
    // that get_nickname_max_length() reports. Neither setting, saving nor loading cuts the name.
    const QString long_name = QStringLiteral("一二三四五六七八九十😀😀😀🎉");
    ASSERT_EQ(settings::code_point_length(long_name), 14);
    auto manager = start();
    manager->set_player_nickname(long_name);
    ASSERT_EQ(manager->save(), 0);
    EXPECT_EQ(start()->get_player_nickname(), long_name);
}

TEST_F(SettingsManagerTest, NicknameThatTrimsToEmptyStoresEmptyAndRenewsTheFallback) {
    auto manager = start();
    const QString first_fallback = manager->get_player_nickname();
    manager->set_player_nickname(QStringLiteral("named"));
    EXPECT_EQ(manager->get_player_nickname(), QStringLiteral("named"));

    manager->set_player_nickname(QStringLiteral(" \t "));
    EXPECT_EQ(manager->store().text("settings", "player_nickname"), QString());
    EXPECT_FALSE(manager->has_player_nickname_configured());
    const QString second_fallback = manager->get_player_nickname();
    EXPECT_TRUE(FALLBACK_NICKNAME.match(second_fallback).hasMatch());
    // Clearing the name does not bring back the earlier fallback. A new one is made from the next
    // seed, 1002 after 1001.
    EXPECT_NE(second_fallback, first_fallback);
}

// A nickname set and not yet saved stays the stored one through a reload,
// so a reload never quietly undoes it. (Before, the reload emptied the store
// and the nickname survived only as the unconfigured fallback.)
TEST_F(SettingsManagerTest, AnUnsavedNicknameOutlivesAReload) {
    auto manager = start();
    manager->set_player_nickname(QStringLiteral("小红"));
    // There is no file to read, so a plain reload would leave the store empty. The unsaved name
    // has to be put back on top of what was loaded.
    manager->load_settings(); // no file
    EXPECT_TRUE(manager->has_player_nickname_configured());
    EXPECT_EQ(manager->get_player_nickname(), QStringLiteral("小红"));
    EXPECT_TRUE(manager->has_unsaved_nickname());
    ASSERT_EQ(manager->save(), 0);
    // A successful save ends the pending state; from then on the file's value counts again at a
    // reload.
    EXPECT_FALSE(manager->has_unsaved_nickname());
    EXPECT_FALSE(manager->has_unsaved_settings());
}

TEST_F(SettingsManagerTest, LoadSettingsReadsTheFileAgain) {
    auto manager = start();
    write_config("[settings]\nplayer_nickname = \"edited\"\n");
    // The file was written after the manager had started, so its content stays unseen until
    // load_settings() is called.
    EXPECT_FALSE(manager->has_player_nickname_configured());
    manager->load_settings();
    EXPECT_EQ(manager->get_player_nickname(), QStringLiteral("edited"));
    write_config("[settings\nbroken");
    manager->load_settings();
    // A file that does not parse leaves an empty store, not the values of the last good load.
    // "edited" came from the file and was not set through the manager, so nothing unsaved holds on
    // to it.
    EXPECT_TRUE(manager->store().is_empty());
}

TEST_F(SettingsManagerTest, UnknownKeysAndSectionsSurviveASave) {
    // The manager is told only about the nickname. Everything else has to travel from the load to
    // the save with its type unchanged: 74 stays an integer, and "75" stays a text.
    write_config("# comment\n[settings]\nplayer_nickname = \"old\"\nvolume = 0.5\n"
                 "[keybinds]\noath = 74\nsuspicion = \"75\"\n");
    auto manager = start();
    manager->set_player_nickname(QStringLiteral("new"));
    ASSERT_EQ(manager->save(), 0);
    const settings::ConfigStore file = stored_file();
    EXPECT_EQ(file.text("settings", "player_nickname"), QStringLiteral("new"));
    EXPECT_EQ(file.real("settings", "volume"), 0.5);
    EXPECT_EQ(file.integer("keybinds", "oath"), 74);
    EXPECT_EQ(file.text("keybinds", "suspicion"), QStringLiteral("75"));
}

TEST_F(SettingsManagerTest, CorruptFileGivesDefaultsAndIsKeptAsBackupBeforeTheFirstSave) {
    const QByteArray corrupt =
        QByteArrayLiteral("[settings]\nplayer_nickname = \"unterminated\n\x00\xff garbage");
    write_config(corrupt);
    auto manager = start();
    EXPECT_FALSE(manager->has_player_nickname_configured());
    EXPECT_TRUE(FALLBACK_NICKNAME.match(manager->get_player_nickname()).hasMatch());
    EXPECT_EQ(read_all(config_file()), corrupt) << "loading changes nothing on disk";

    // Making the id triggers a save, which would overwrite the damaged file. The backup must be
    // taken before that, and it has to match the old bytes exactly.
    const QString id = manager->get_player_id(); // the first save
    EXPECT_EQ(read_all(_dir.filePath("settings.cfg.bak")), corrupt);
    EXPECT_EQ(stored_file().text("settings", "player_id"), id);
}

class FailedSave : public SettingsManagerTest, public testing::WithParamInterface<const char*> {
protected:
    // A data folder where settings.cfg cannot be written even by root: either
    // settings.cfg is a folder, or a plain file stands where the folder would be.
    [[nodiscard]] QString unwritable_data_dir() {
        // mkpath() creates settings.cfg itself as a folder, so no file can be put in its place.
        if (QByteArray(GetParam()) == "target_is_folder") {
            EXPECT_TRUE(QDir(_dir.path()).mkpath("data/settings.cfg"));
            return _dir.filePath("data");
        }
        write_all(_dir.filePath("blocker"), "x");
        // The data folder would have to be created beneath a plain file, which the file system
        // refuses.
        return _dir.filePath("blocker/data");
    }
};

TEST_P(FailedSave, ReturnsACodeAndKeepsMemoryAsItWas) {
    auto manager = start(unwritable_data_dir());
    manager->set_player_nickname(QStringLiteral("小明"));
    const int code = manager->save();
    EXPECT_NE(code, 0);
    EXPECT_EQ(code, settings::error_code(settings::ConfigError::cannot_write));
    // A failed save must not roll back what was set: the name stays in force and still counts as
    // configured.
    EXPECT_EQ(manager->get_player_nickname(), QStringLiteral("小明"));
    EXPECT_TRUE(manager->has_player_nickname_configured());

    // The recording begins after the first failed save, so the lines compared below come from
    // save_and_log_failure() alone. It logs the caller's message with the code filled in, then an
    // explanation for the player, and returns the same code as save().
    const test_support::RecordingLog log;
    EXPECT_EQ(manager->save_and_log_failure(SettingsManager::SAVE_NICKNAME_FAILED), code);
    EXPECT_EQ(
        log.lines,
        (QStringList{QStringLiteral("保存昵称失败: %1").arg(code),
                     QStringLiteral("[设置] 文件无法写入，原文件没有改动，新的设置在本次运行中"
                                    "仍然有效")}));
}

TEST_P(FailedSave, NewPlayerIdIsStillAnsweredForTheRun) {
    auto manager = start(unwritable_data_dir());
    const QString id = manager->get_player_id();
    EXPECT_TRUE(VALID_PLAYER_ID.match(id).hasMatch());
    // The id could not be stored, so it has to be held in memory. Otherwise each call would make
    // another one and the player would change identity within a run.
    EXPECT_EQ(manager->get_player_id(), id);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedSave, testing::Values("target_is_folder", "file_in_the_way"));

TEST_F(SettingsManagerTest, SuccessfulSaveLogsNothing) {
    auto manager = start();
    const test_support::RecordingLog log;
    // Nothing was set before this, so saving an untouched store must also succeed and return 0.
    EXPECT_EQ(manager->save_and_log_failure(SettingsManager::SAVE_SETTINGS_FAILED), 0);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(u'\n').toStdString();
}

TEST(SettingsManagerPaths, FileLivesInTheGivenFolderOrTheUserDataDirectory) {
    // The folder does not exist, which shows that constructing a manager and asking for its path
    // need nothing on disk.
    EXPECT_EQ(SettingsManager(QStringLiteral("/nonexistent/x")).config_path(),
              QStringLiteral("/nonexistent/x/settings.cfg"));
    EXPECT_FALSE(SettingsManager::default_data_dir().isEmpty());
}

} // namespace

namespace {

// The first manager lives in an inner block and is gone before the next run starts, so the levels
// can pass between them only through the file.
TEST_F(SettingsManagerTest, SoundLevelsRoundTripThroughTheFileAndClampWhenSet) {
    {
        auto manager = start();
        EXPECT_EQ(manager->get_effects_volume(), 100);
        EXPECT_EQ(manager->get_music_volume(), 100);
        EXPECT_FALSE(manager->get_sound_muted());
        manager->set_effects_volume(35);
        // 140 is clamped when it is set, so the file already holds 100. The lower end works the
        // same way: -5 becomes 0 below.
        manager->set_music_volume(140);
        manager->set_sound_muted(true);
        ASSERT_EQ(manager->save(), 0);
    }
    const settings::ConfigStore file = stored_file();
    EXPECT_EQ(file.integer("settings", "effects_volume"), 35);
    EXPECT_EQ(file.integer("settings", "music_volume"), 100);
    EXPECT_EQ(file.boolean("settings", "sound_muted"), true);
    auto next_run = start();
    EXPECT_EQ(next_run->get_effects_volume(), 35);
    EXPECT_EQ(next_run->get_music_volume(), 100);
    EXPECT_TRUE(next_run->get_sound_muted());
    next_run->set_music_volume(-5);
    EXPECT_EQ(next_run->get_music_volume(), 0);
}

struct DamagedLevelCase {
    const char* name;
    // The lines that go under the [settings] header. A key left out, such as sound_muted in the
    // out_of_range row, is read as its default.
    const char* settings_body;
};

// GoogleTest finds this through the parameter's type and prints the name in its messages. It must
// stay in the namespace of the struct to be found.
void PrintTo(const DamagedLevelCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSoundLevels : public SettingsManagerTest,
                           public testing::WithParamInterface<DamagedLevelCase> {};

// Whatever an older version or a disk fault left there, the game is heard at
// full level and not muted.
TEST_P(DamagedSoundLevels, ReadAsFullLevelAndNotMuted) {
    write_config(QByteArray("[settings]\n") + GetParam().settings_body);
    auto manager = start();
    EXPECT_EQ(manager->get_effects_volume(), 100);
    EXPECT_EQ(manager->get_music_volume(), 100);
    EXPECT_FALSE(manager->get_sound_muted());
}

// Reading is stricter than setting: a stored level outside the range is discarded, not clamped, so
// -1 reads as 100 where set_music_volume(-5) gives 0. Types are not converted either: 50.0 is not
// taken for 50, nor 1 for true.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSoundLevels,
    testing::Values(
        DamagedLevelCase{"text",
                         "effects_volume = \"50\"\nmusic_volume = \"x\"\nsound_muted = \"yes\"\n"},
        DamagedLevelCase{"real", "effects_volume = 0.5\nmusic_volume = 50.0\nsound_muted = 1\n"},
        DamagedLevelCase{"out_of_range", "effects_volume = 101\nmusic_volume = -1\n"},
        DamagedLevelCase{
            "huge", "effects_volume = 9223372036854775807\nmusic_volume = -9223372036854775808\n"},
        DamagedLevelCase{"table",
                         "effects_volume = { a = 1 }\nmusic_volume = [50]\nsound_muted = []\n"}),
    [](const testing::TestParamInfo<DamagedLevelCase>& info) {
        // GoogleTest builds the test's name from this, so the case names must be unique and made
        // of letters, digits and underscores.
        return std::string(info.param.name);
    });

// One value the player sets while settings.cfg cannot be written.
struct UnsavedValueCase {
    const char* name;
    std::function<void(SettingsManager&)> set;
    // Values are compared as text so that one test body serves names, numbers and flags; a flag
    // reads as "0" or "1".
    std::function<QString(const SettingsManager&)> read;
    QString before;
    QString after;
    // The answer expected from has_unsaved_settings() while the value is waiting to be saved.
    bool counts_as_player_setting;
};

void PrintTo(const UnsavedValueCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsavedValue : public SettingsManagerTest,
                     public testing::WithParamInterface<UnsavedValueCase> {
protected:
    // A file from an earlier run, then a run whose saves all fail until
    // the disk is writable again.
    std::unique_ptr<SettingsManager> start_on_unwritable_disk() {
        // Written directly and not through the manager, so the replaced writer does not stand in
        // the way.
        write_config("[settings]\nplayer_nickname = \"旧名字\"\neffects_volume = 80\n");
        auto manager = start();
        // The writer looks at the flag on every call, so a test can make the disk writable later
        // and go on with the same manager and its unsaved value.
        manager->set_file_writer([this](const QString& path, const QByteArray& bytes) {
            return writable ? settings::write_file_atomically(path, bytes)
                            : settings::ConfigError::cannot_write;
        });
        return manager;
    }
    bool writable = false;
};

TEST_P(UnsavedValue, StaysInForceThroughReloadsUntilASaveWritesIt) {
    // The first start serves to write the starting file and take its bytes. The manager used for
    // the test then begins from an identical file.
    const QByteArray file_before = [&] {
        auto manager = start_on_unwritable_disk();
        return read_all(config_file());
    }();
    auto manager = start_on_unwritable_disk();
    EXPECT_EQ(GetParam().read(*manager), GetParam().before);
    GetParam().set(*manager);
    EXPECT_NE(manager->save(), 0);
    // The settings screen reloads the file every time it opens.
    for (int reload = 0; reload < 2; ++reload) {
        manager->load_settings();
        EXPECT_EQ(GetParam().read(*manager), GetParam().after) << "reload " << reload;
        EXPECT_EQ(manager->has_unsaved_settings(), GetParam().counts_as_player_setting);
    }
    EXPECT_EQ(read_all(config_file()), file_before) << "the file stays as it was";

    // Once a save succeeds the value is in the file, and the next start has it.
    writable = true;
    ASSERT_EQ(manager->save(), 0);
    EXPECT_FALSE(manager->has_unsaved_settings());
    EXPECT_FALSE(manager->has_unsaved_nickname());
    // Nothing is pending any more, so this reload has to find the value in the file. The new
    // manager on the last line confirms it for the next start.
    manager->load_settings();
    EXPECT_EQ(GetParam().read(*manager), GetParam().after);
    EXPECT_EQ(GetParam().read(*start()), GetParam().after);
}

// The starting file has no sound_muted, so that row's "0" is the default, while the other two rows
// start from values in the file.
INSTANTIATE_TEST_SUITE_P(
    Values, UnsavedValue,
    testing::Values(
        UnsavedValueCase{
            "nickname", [](SettingsManager& m) { m.set_player_nickname(QStringLiteral("新名字")); },
            [](const SettingsManager& m) { return m.get_player_nickname(); },
            QStringLiteral("旧名字"), QStringLiteral("新名字"), true},
        UnsavedValueCase{
            "effects_volume", [](SettingsManager& m) { m.set_effects_volume(30); },
            [](const SettingsManager& m) { return QString::number(m.get_effects_volume()); },
            QStringLiteral("80"), QStringLiteral("30"), true},
        UnsavedValueCase{
            "sound_muted", [](SettingsManager& m) { m.set_sound_muted(true); },
            [](const SettingsManager& m) { return QString::number(int(m.get_sound_muted())); },
            QStringLiteral("0"), QStringLiteral("1"), true}),
    [](const testing::TestParamInfo<UnsavedValueCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(SettingsManagerTest, ANewPlayerIdThatCouldNotBeSavedIsKeptThroughReloads) {
    auto manager = start();
    manager->set_file_writer(
        [](const QString&, const QByteArray&) { return settings::ConfigError::cannot_write; });
    // The save inside get_player_id() fails, and no file holds the id, so the reload that follows
    // would lose it if it were not kept apart as unsaved.
    const QString id = manager->get_player_id();
    manager->load_settings();
    EXPECT_EQ(manager->get_player_id(), id) << "one id for the whole run";
    // An unsaved id is kept through reloads like the player's values but is not reported as one of
    // them.
    EXPECT_FALSE(manager->has_unsaved_settings()) << "the player never chose it";
}

} // namespace

namespace {

TEST_F(SettingsManagerTest, WindowSettingsRoundTripAndDamagedOnesReadAsDefaults) {
    {
        auto manager = start();
        EXPECT_EQ(manager->get_interface_scale(), 100);
        EXPECT_FALSE(manager->get_fullscreen());
        EXPECT_TRUE(manager->get_window_geometry().isEmpty());
        manager->set_interface_scale(150);
        // An unlisted scale leaves the previous value in place and is not moved to the nearest
        // one, so 150 is what gets saved.
        manager->set_interface_scale(175); // not one of the scales: ignored
        manager->set_fullscreen(true);
        // The length is given because the array ends in a zero byte, at which a constructor
        // without it would stop. The bytes are not valid text either, so they must be encoded to
        // survive in the file.
        manager->set_window_geometry(QByteArray("\x01\xd9\xd0\xcb\x00", 5));
        ASSERT_EQ(manager->save(), 0);
    }
    // This static function takes just the folder, so the scale can be read without creating a
    // manager.
    EXPECT_EQ(SettingsManager::read_interface_scale(_dir.path()), 150);
    auto next_run = start();
    EXPECT_EQ(next_run->get_interface_scale(), 150);
    EXPECT_TRUE(next_run->get_fullscreen());
    EXPECT_EQ(next_run->get_window_geometry(), QByteArray("\x01\xd9\xd0\xcb\x00", 5));

    write_config("[settings]\ninterface_scale = 300\nfullscreen = \"yes\"\n"
                 "window_geometry = \"not base64!\"\n");
    // This run has set nothing itself, so no unsaved value covers the damaged ones and each falls
    // back to its default.
    next_run->load_settings();
    EXPECT_EQ(next_run->get_interface_scale(), 100);
    EXPECT_FALSE(next_run->get_fullscreen());
    EXPECT_TRUE(next_run->get_window_geometry().isEmpty());
    // The static reader must judge the file as the manager does: 300 is not one of the scales, so
    // it gives 100, and so does a folder that does not exist.
    EXPECT_EQ(SettingsManager::read_interface_scale(_dir.path()), 100);
    EXPECT_EQ(SettingsManager::read_interface_scale(_dir.filePath("missing")), 100);
}

} // namespace

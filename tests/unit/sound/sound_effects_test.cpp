/*
 * Drives the sound effects against a recording backend, so each cue shows up as a pair of player
 * index and sound path. A cue turns a path into a category, draws a random number to pick one of
 * its files and hands that to a player of a fixed pool. Most tests use a small table made here;
 * the last two check the built-in table and the files it names. Players stay busy until a test
 * frees them, so the tests reset that state wherever the choice of player matters.
 */
#include "sound/sound_effects.h"

#include "platform/random_source.h"
#include "sound/sound_effects_preloads.h"
#include "sound_testing/recording_sound_backend.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace {

using sound::SoundEffects;
using sound_testing::RecordedPlay;
using sound_testing::RecordingSoundBackend;

// The fixture and the mirror generator in the pick test must both start from this value, or their
// sequences differ.
constexpr std::uint32_t SEED = 20240601u;

// Holds three kinds of category: eight files to pick from, a single file whose pick is certain,
// and a known name with no files, which must behave like an unknown one.
sound::SoundEffectsTable small_table() {
    sound::SoundEffectsTable table;
    for (int i = 1; i <= 8; ++i) {
        table["oath"] << QStringLiteral("assets/audio/oath/oath-%1.mp3").arg(i);
    }
    table["set-bomb"] << QStringLiteral("assets/audio/set-bomb/set-bomb-1.mp3");
    table["empty"] = QStringList();
    return table;
}

class SoundEffectsTest : public testing::Test {
protected:
    // Order matters: _effects is built from the backend and the random source, and members are
    // initialised in the order of declaration.
    RecordingSoundBackend _backend;
    platform::RandomSource _random{SEED};
    SoundEffects _effects{_backend, _random, small_table()};
};

TEST_F(SoundEffectsTest, CreationLoadsEverySoundAndMakesEightPlayers) {
    // Eight oath files, one set-bomb file and none for the empty category make 9.
    EXPECT_EQ(_backend.loaded_sounds().size(), 9);
    EXPECT_TRUE(_backend.loaded_sounds().contains("assets/audio/set-bomb/set-bomb-1.mp3"));
    EXPECT_EQ(_backend.player_count(), SoundEffects::POOL_SIZE);
    EXPECT_TRUE(_backend.plays().empty());
}

TEST_F(SoundEffectsTest, CategoryIsTheTextAfterTheLastSlash) {
    const struct {
        QString path;
        bool plays;
        QString category;
    } cases[] = {
        {"oath", true, "oath"},
        {"assets/audio/oath", true, "oath"},
        {"/oath", true, "oath"},
        {"assets/audio/oath/", false, ""},
        {"oath/set-bomb", true, "set-bomb"},
        {"empty", false, "empty"},
        {"Oath", false, "Oath"},
        {"nothing", false, "nothing"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundEffects::category_from_path(c.path), c.category) << c.path.toStdString();
        _backend.clear_plays();
        // With all players idle beforehand, a busy one after a failed cue can only come from that
        // cue.
        _backend.finish_all();
        EXPECT_EQ(_effects.play_random_from_dir(c.path), c.plays) << c.path.toStdString();
        if (c.plays) {
            ASSERT_EQ(_backend.plays().size(), 1u);
            EXPECT_EQ(_backend.played_categories(), QStringList{c.category});
        } else {
            EXPECT_TRUE(_backend.plays().empty()) << "no player changes";
            for (int i = 0; i < SoundEffects::POOL_SIZE; ++i) {
                EXPECT_FALSE(_backend.is_busy(i));
            }
        }
    }
}

TEST_F(SoundEffectsTest, PickIsTheNextRandomNumberModuloTheListLength) {
    // Stays in step only while creating the effects draws no number and each cue draws exactly
    // one; an extra draw anywhere breaks the comparison below.
    platform::RandomSource mirror(SEED);
    const QStringList oath = small_table().value("oath");
    std::map<QString, int> counts;
    for (int i = 0; i < 800; ++i) {
        _backend.finish_all();
        ASSERT_TRUE(_effects.play_random_from_dir("oath"));
        const QString& played = _backend.plays().back().sound_path;
        ASSERT_EQ(played, oath.at(static_cast<qsizetype>(mirror.next_u32() % 8u)));
        ++counts[played];
    }
    ASSERT_EQ(counts.size(), 8u) << "every sound of the category plays";
    for (const auto& [path, count] : counts) {
        // The seed is fixed, so the counts repeat on each run and these bounds cannot fail by
        // chance.
        EXPECT_GT(count, 60) << path.toStdString(); // 100 expected each
        EXPECT_LT(count, 140) << path.toStdString();
    }
}

TEST_F(SoundEffectsTest, NineCuesFillThePoolInOrderAndTheNinthRestartsTheFirst) {
    for (int i = 0; i < 9; ++i) {
        // Nothing is freed between cues, so the first eight take players 0 to 7 and the ninth
        // finds none idle. Its different category makes the restart of player 0 visible in the
        // last record.
        ASSERT_TRUE(_effects.play_random_from_dir(i == 8 ? "set-bomb" : "oath"));
    }
    ASSERT_EQ(_backend.plays().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(_backend.plays()[static_cast<std::size_t>(i)].player_index, i % 8) << "cue " << i;
    }
    EXPECT_EQ(_backend.plays().back(),
              (RecordedPlay{0, QStringLiteral("assets/audio/set-bomb/set-bomb-1.mp3")}));
}

TEST_F(SoundEffectsTest, NextCueTakesTheFirstIdlePlayer) {
    // A gap is filled first, so busy 0 and 2 gives 1; with all eight busy the choice falls back to
    // 0.
    const struct {
        std::vector<int> busy;
        int expected;
    } cases[] = {
        {{0, 2}, 1},
        {{}, 0},
        {{0, 1, 2, 3, 4, 5, 6}, 7},
        {{1, 2, 3}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 0},
    };
    for (const auto& c : cases) {
        // The cue of the previous case left its player busy, which would shift the expected index.
        _backend.finish_all();
        _backend.clear_plays();
        for (int index : c.busy) {
            _backend.set_busy(index, true);
        }
        ASSERT_TRUE(_effects.play_random_from_dir("set-bomb"));
        ASSERT_EQ(_backend.plays().size(), 1u);
        EXPECT_EQ(_backend.plays().front().player_index, c.expected);
    }
}

TEST(SoundEffectsPreloads, TableHoldsTheNineCategoriesInOrderWithTheirFiles) {
    const sound::SoundEffectsTable& table = sound::SoundEffectsPreloads::get_streams();
    const std::vector<std::pair<QString, int>> expected = {
        {"bomb-found", 1},       {"defused", 3},   {"disaster-death", 2},
        {"disaster-warning", 1}, {"explosion", 2}, {"oath", 8},
        {"punished", 5},         {"set-bomb", 1},  {"suspicion", 6},
    };
    ASSERT_EQ(table.keys().size(), 9);
    int total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [category, count] = expected[i];
        // Compared position by position, so a new category has to be entered at its sorted place
        // in the list above.
        EXPECT_EQ(table.keys().at(static_cast<qsizetype>(i)), category);
        const QStringList files = table.value(category);
        ASSERT_EQ(files.size(), count) << category.toStdString();
        for (int n = 1; n <= count; ++n) {
            // The first arg() fills both %1 marks: "defused" with n = 2 gives
            // assets/audio/defused/defused-2.mp3.
            const QString path = QStringLiteral("assets/audio/%1/%1-%2.mp3").arg(category).arg(n);
            EXPECT_EQ(files.at(n - 1), path);
            EXPECT_TRUE(QFileInfo(QDir(QStringLiteral(CLIENT_SOURCE_DIR)).filePath(path)).isFile())
                << path.toStdString();
        }
        total += count;
    }
    EXPECT_EQ(total, 29);
}

TEST(SoundEffectsWithTheBuiltInTable, LoadsAllTwentyNineSoundsAtCreation) {
    RecordingSoundBackend backend;
    platform::RandomSource random(SEED);
    // Without a table argument the built-in one is used.
    SoundEffects effects(backend, random);
    EXPECT_EQ(backend.loaded_sounds().size(), 29);
    EXPECT_TRUE(effects.play_random_from_dir("assets/audio/explosion"));
    EXPECT_EQ(backend.played_categories(), QStringList{"explosion"});
}

} // namespace

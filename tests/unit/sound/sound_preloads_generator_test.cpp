/*
 * Runs the generator of the sound table on throwaway project trees and compares its outcome, its
 * log lines and the two files it writes. A run scans assets/audio for categories, builds a header
 * and a source text from them and writes both under src/sound. The failing cases check that
 * earlier output survives untouched. The last test applies the same scan and build steps to the
 * real source tree without writing there.
 */
#include "sound_preloads_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sound_tools::SoundPreloadsGenerator;
using Outcome = SoundPreloadsGenerator::Outcome;

// A file that cannot be opened reads as empty, so comparing it with generated text fails rather
// than crashes.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A throwaway project tree: files are created with their folders.
class GeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        // The generator does not create its output folder, so the tree has to offer it before a
        // run.
        ASSERT_TRUE(QDir(_dir.path()).mkpath("src/sound"));
    }
    // Makes missing parent folders and replaces an existing file. A failed assertion in here ends
    // only this helper, not the test that called it.
    void touch(const QString& path, const QByteArray& bytes = "x") {
        const QString full = _dir.filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void mkdir(const QString& path) { ASSERT_TRUE(QDir(_dir.path()).mkpath(path)); }
    // Takes ".h" or ".cpp" and gives the full path of that generated file.
    [[nodiscard]] QString output(const char* ending) const {
        return _dir.filePath(QStringLiteral("src/sound/sound_effects_preloads") + ending);
    }
    // Each run gets a new generator and an empty log, so _log holds just the lines of the latest
    // run.
    Outcome run() {
        _log.clear();
        SoundPreloadsGenerator generator(_dir.path(),
                                         [this](const QString& line) { _log << line; });
        return generator.run();
    }

    QTemporaryDir _dir;
    QStringList _log;
};

TEST_F(GeneratorTest, WritesSortedCategoriesOfSoundFilesAndSkipsEverythingElse) {
    touch("assets/audio/oath/oath-2.mp3");
    touch("assets/audio/oath/oath-10.mp3");
    touch("assets/audio/oath/oath-1.MP3"); // upper-case ending counts
    touch("assets/audio/oath/oath-3.Wav");
    touch("assets/audio/oath/oath-4.mp3.import"); // editor side file
    touch("assets/audio/oath/notes.txt");
    touch("assets/audio/oath/sub/oath-9.mp3"); // no descent into sub-folders
    touch("assets/audio/oath/._oath-1.mp3");   // hidden system file
    touch("assets/audio/.hidden/secret.mp3");  // hidden folder
    mkdir("assets/audio/empty");               // no sound files
    touch("assets/audio/texts/readme.md");     // no sound files either
    touch("assets/audio/loose.mp3");           // plain file at the root
    touch("assets/audio/a/a-1.ogg");
    touch("assets/audio/B-cat/b-1.wav");
    mkdir("assets/audio/B-cat/deeper/more");

    ASSERT_EQ(run(), Outcome::written);
    // The three counted folders are B-cat, a and oath; those without a direct sound file and the
    // hidden one do not count.
    EXPECT_EQ(
        _log,
        QStringList{QStringLiteral(
            "[generate_sound_preloads] 已写入 src/sound/sound_effects_preloads，共 3 个目录")});

    // Written out by hand, so that both the scan and the files on disk are held against something
    // the generator did not produce.
    SoundPreloadsGenerator::Table expected;
    expected["B-cat"] = QStringList{"assets/audio/B-cat/b-1.wav"};
    expected["a"] = QStringList{"assets/audio/a/a-1.ogg"};
    expected["oath"] = QStringList{"assets/audio/oath/oath-1.MP3", "assets/audio/oath/oath-10.mp3",
                                   "assets/audio/oath/oath-2.mp3", "assets/audio/oath/oath-3.Wav"};
    // Scanning again on its own shows which table the run worked from; it needs no log callback.
    const auto table = SoundPreloadsGenerator(_dir.path()).scan();
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, expected);

    // The file texts are built from the hand-written table, so a wrong scan in run() would show up
    // here as well.
    const SoundPreloadsGenerator::Sources sources = SoundPreloadsGenerator::build_sources(expected);
    EXPECT_EQ(read_all(output(".h")), sources.header.toUtf8());
    EXPECT_EQ(read_all(output(".cpp")), sources.source.toUtf8());
    const QByteArray text = read_all(output(".cpp"));
    // Character-code order: "B" before "a", "oath-1." before "oath-10" before "oath-2".
    EXPECT_LT(text.indexOf("\"B-cat\""), text.indexOf("\"a\""));
    EXPECT_LT(text.indexOf("\"a\""), text.indexOf("\"oath\""));
    EXPECT_LT(text.indexOf("oath-10.mp3"), text.indexOf("oath-2.mp3"));
    EXPECT_TRUE(text.startsWith("// Generated automatically by tools/generate_sound_preloads"));
    EXPECT_TRUE(read_all(output(".h")).contains("static const SoundEffectsTable& get_streams()"));
}

// Each folder fails to be a category for another reason: no files, a hidden name, no sound ending,
// or a sound only one level deeper. The old output must stay, since an empty table would otherwise
// replace it.
TEST_F(GeneratorTest, OnlyEmptyOrHiddenFoldersWriteNothing) {
    mkdir("assets/audio/empty");
    touch("assets/audio/.git/oath-1.mp3");
    touch("assets/audio/docs/about.txt");
    touch("assets/audio/x/deeper/x-1.mp3");
    touch("src/sound/sound_effects_preloads.h", "old header");
    touch("src/sound/sound_effects_preloads.cpp", "old source");

    EXPECT_EQ(run(), Outcome::no_categories);
    EXPECT_EQ(_log, QStringList{QStringLiteral(
                        "[generate_sound_preloads] 未在 assets/audio/ 下找到任何音效子目录")});
    EXPECT_EQ(read_all(output(".h")), "old header");
    EXPECT_EQ(read_all(output(".cpp")), "old source");
}

TEST_F(GeneratorTest, MissingAudioRootWritesNothing) {
    // Creates the assets folder but no audio folder in it, which is a different outcome from an
    // audio folder without categories.
    touch("assets/readme.txt");
    EXPECT_EQ(run(), Outcome::cannot_open_audio_root);
    EXPECT_EQ(_log,
              QStringList{QStringLiteral("[generate_sound_preloads] 无法打开: assets/audio/")});
    EXPECT_FALSE(QFile::exists(output(".h")));
    EXPECT_FALSE(QFile::exists(output(".cpp")));

    // A plain file in the place of the audio folder counts as a root that cannot be opened.
    touch("assets/audio", "a file, not a folder");
    EXPECT_EQ(run(), Outcome::cannot_open_audio_root);
    EXPECT_EQ(_log.size(), 1);
}

TEST_F(GeneratorTest, OutputThatCannotBeOpenedWritesNeitherFile) {
    touch("assets/audio/oath/oath-1.mp3");
    touch("src/sound/sound_effects_preloads.h", "old header");
    // A folder at this path makes opening the file fail whatever the user's rights are. The header
    // could be opened, yet it must keep its old text, so the pair never gets out of step.
    mkdir("src/sound/sound_effects_preloads.cpp"); // a folder where the file goes

    EXPECT_EQ(run(), Outcome::cannot_write);
    EXPECT_EQ(_log,
              QStringList{QStringLiteral(
                  "[generate_sound_preloads] 无法写入: src/sound/sound_effects_preloads.cpp")});
    EXPECT_EQ(read_all(output(".h")), "old header");
    // The folder standing in for the source file is not listed under QDir::Files, which leaves the
    // header alone.
    EXPECT_EQ(QDir(_dir.filePath("src/sound")).entryList(QDir::Files),
              QStringList{"sound_effects_preloads.h"})
        << "no temporary file is left";

    // With the whole folder gone the header is the first file to fail, so the log now names .h
    // instead of .cpp.
    ASSERT_TRUE(QDir(_dir.filePath("src")).removeRecursively());
    EXPECT_EQ(run(), Outcome::cannot_write) << "the output folder is not made up";
    EXPECT_EQ(_log, QStringList{QStringLiteral(
                        "[generate_sound_preloads] 无法写入: src/sound/sound_effects_preloads.h")});
}

// "x-10" comes before "x-2" because '1' is below '2', and "x-1.mp3" before "x-10.mp3" because '.'
// (0x2E) is below '0' (0x30). The emoji starts with the surrogate 0xD83D, so comparing UTF-16
// units would put it before U+FF01.
TEST(CodeOrder, ComparesCharacterCodesNotLocaleOrUtf16Units) {
    EXPECT_TRUE(SoundPreloadsGenerator::code_order_less("B", "a"));
    EXPECT_TRUE(SoundPreloadsGenerator::code_order_less("x-10", "x-2"));
    EXPECT_TRUE(SoundPreloadsGenerator::code_order_less("x-1.mp3", "x-10.mp3"));
    // U+FF01 sorts before U+1F600 by code point, though its UTF-16 unit is larger.
    EXPECT_TRUE(SoundPreloadsGenerator::code_order_less(QStringLiteral("！"), QStringLiteral("😀")));
    // Equal names must not be less than each other, as sorting requires a strict order.
    EXPECT_FALSE(SoundPreloadsGenerator::code_order_less("a", "a"));
}

// The committed table must be exactly what the generator makes from the
// committed sounds: a hand edit of either file, or a sound added without
// running the generator, fails here.
TEST(CommittedSoundTable, MatchesTheGeneratorOutputForTheAssets) {
    const QString root = QStringLiteral(CLIENT_SOURCE_DIR);
    // Only scan() and build_sources() are used, so the test leaves the committed files as they
    // are.
    const auto table = SoundPreloadsGenerator(root).scan();
    ASSERT_TRUE(table.has_value());
    const SoundPreloadsGenerator::Sources sources = SoundPreloadsGenerator::build_sources(*table);
    EXPECT_EQ(read_all(root + "/src/sound/sound_effects_preloads.h"), sources.header.toUtf8())
        << "run tools/generate_sound_preloads";
    EXPECT_EQ(read_all(root + "/src/sound/sound_effects_preloads.cpp"), sources.source.toUtf8())
        << "run tools/generate_sound_preloads";
    // Adding or removing a category needs this number changed too, even after the generator has
    // been run.
    EXPECT_EQ(table->size(), 9);
}

} // namespace

/*
 * Checks ConfigStore, which keeps typed values by section and key and reads and writes them as
 * TOML. The plain tests work on text in memory, the fixture tests on files in a temporary folder.
 * Where a value must survive writing, a second store reads it back, so the result comes from the
 * text and not from the first store's memory. Where a load must fail, the store is given a value
 * beforehand, so that finding it empty means something.
 */
#include "settings/config_store.h"

#include "file_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using settings::ConfigError;
using settings::ConfigStore;

// Gives each test a new folder that is removed with the fixture, so files and backups of one test
// cannot affect the names another one expects.
class ConfigStoreFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    [[nodiscard]] QString path(const QString& name) const { return _dir.filePath(name); }

    QTemporaryDir _dir;
};

TEST(ConfigStore, TextAndIntegerOfTheSameDigitsStayApart) {
    ConfigStore store;
    ASSERT_EQ(store.load_from_string(QStringLiteral("[keybinds]\noath = 65\nsuspicion = \"65\"\n")),
              ConfigError::none);
    EXPECT_EQ(store.integer("keybinds", "oath"), 65);
    EXPECT_EQ(store.text("keybinds", "oath"), std::nullopt);
    EXPECT_EQ(store.text("keybinds", "suspicion"), QStringLiteral("65"));
    EXPECT_EQ(store.integer("keybinds", "suspicion"), std::nullopt);
    // An integer is not widened to a real either: 65 read through real() gives nothing, just as it
    // does through text().
    EXPECT_EQ(store.real("keybinds", "oath"), std::nullopt) << "no silent conversion";
}

TEST(ConfigStore, TypedReadsFallBackOnAbsentKeysAndOtherTypes) {
    ConfigStore store;
    ASSERT_EQ(
        store.load_from_string(QStringLiteral("[s]\nflag = true\nname = \"x\"\nratio = 0.5\n")),
        ConfigError::none);
    // The key exists here but holds text, and on the next line the whole section is absent; both
    // lead to the caller's default. The defaults differ from the stored values, so a wrong
    // fallback would show.
    EXPECT_EQ(store.integer_or("s", "name", 7), 7);
    EXPECT_EQ(store.integer_or("missing", "key", -1), -1);
    EXPECT_EQ(store.text_or("s", "flag", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(store.boolean_or("s", "flag", false));
    EXPECT_DOUBLE_EQ(store.real_or("s", "ratio", 0.0), 0.5);
    EXPECT_DOUBLE_EQ(store.real_or("s", "name", 2.5), 2.5);
    EXPECT_TRUE(store.has_key("s", "ratio"));
    EXPECT_FALSE(store.has_key("s", "other"));
}

TEST(ConfigStore, WritesReadBackWithTheirTypesThroughText) {
    ConfigStore store;
    store.set_text("settings", "player_nickname", QStringLiteral("小明 😀 \"quoted\" \\ \n"));
    store.set_integer("keybinds", "oath", 74);
    store.set_boolean("misc", "enabled", true);
    store.set_real("misc", "volume", 0.25);
    // The last write decides the type as well as the value: the key held text and must come back
    // as the integer 3.
    store.set_integer("settings", "player_nickname", 3); // replaces the text

    ConfigStore copy;
    ASSERT_EQ(copy.load_from_string(store.to_string()), ConfigError::none)
        << store.to_string().toStdString();
    EXPECT_EQ(copy.integer("settings", "player_nickname"), 3);
    EXPECT_EQ(copy.integer("keybinds", "oath"), 74);
    EXPECT_EQ(copy.boolean("misc", "enabled"), true);
    EXPECT_EQ(copy.real("misc", "volume"), 0.25);
    // The names come back in alphabetical order, although "settings" was the first section
    // written.
    EXPECT_EQ(copy.sections(), (QStringList{"keybinds", "misc", "settings"}));

    // The text mixes characters outside ASCII with a quote, a backslash and a line break, which
    // have to be escaped on writing and restored on reading.
    copy.set_text("settings", "player_nickname", QStringLiteral("小明 😀 \"quoted\" \\ \n"));
    ConfigStore again;
    ASSERT_EQ(again.load_from_string(copy.to_string()), ConfigError::none);
    EXPECT_EQ(again.text("settings", "player_nickname"), QStringLiteral("小明 😀 \"quoted\" \\ \n"));
}

TEST(ConfigStore, MalformedTextLeavesTheStoreEmpty) {
    ConfigStore store;
    store.set_text("a", "b", QStringLiteral("c"));
    // Besides broken syntax, the list has a key defined twice in one table, which TOML forbids;
    // the store must report it and not let one value win.
    for (const char* text :
         {"[settings\nx = 1", "key = ", "= 3", "[a]\nb = 1\nb = 2\n", "x = \"unterminated"}) {
        // Filled again on each pass because the load before it emptied the store; without this,
        // later texts would find it empty anyway.
        store.set_text("a", "b", QStringLiteral("c"));
        EXPECT_EQ(store.load_from_string(QString::fromUtf8(text)), ConfigError::parse_error)
            << text;
        EXPECT_TRUE(store.is_empty()) << text;
    }
}

TEST(ConfigStore, SectionNamedLikeAPlainValueBecomesASection) {
    ConfigStore store;
    // Here "settings" is a top-level integer, not a table. Setting a key under that name must
    // replace the number with a section instead of failing or dropping the text.
    ASSERT_EQ(store.load_from_string(QStringLiteral("settings = 5\n")), ConfigError::none);
    store.set_text("settings", "player_id", QStringLiteral("abc"));
    EXPECT_EQ(store.text("settings", "player_id"), QStringLiteral("abc"));
}

TEST_F(ConfigStoreFiles, SaveAndLoadKeepUnknownSectionsAndKeys) {
    // The array and the date have no typed read in these tests, so they stand for entries the
    // program does not know. Saving after a change to another key must carry them along.
    write_all(path("settings.cfg"), "[settings]\nplayer_nickname = \"a\"\nfuture_key = [1, 2, 3]\n"
                                    "[other]\nvalue = 1979-05-27T07:32:00Z\ncount = 9\n");
    ConfigStore store;
    ASSERT_EQ(store.load_file(path("settings.cfg")), ConfigError::none);
    store.set_text("settings", "player_nickname", QStringLiteral("b"));
    ASSERT_EQ(store.save_file(path("settings.cfg")), ConfigError::none);

    ConfigStore reloaded;
    ASSERT_EQ(reloaded.load_file(path("settings.cfg")), ConfigError::none);
    EXPECT_EQ(reloaded.text("settings", "player_nickname"), QStringLiteral("b"));
    EXPECT_EQ(reloaded.keys("settings"), (QStringList{"future_key", "player_nickname"}));
    EXPECT_EQ(reloaded.integer("other", "count"), 9);
    EXPECT_TRUE(reloaded.has_key("other", "value"));
    // The raw bytes are searched because has_key() only tells that the date's key exists, not that
    // its value came through unchanged.
    EXPECT_TRUE(read_all(path("settings.cfg")).contains("1979-05-27T07:32:00Z"));
    EXPECT_FALSE(QFile::exists(path("settings.cfg.bak"))) << "a readable file is not backed up";
}

TEST_F(ConfigStoreFiles, LoadReportsMissingUnreadableAndMalformedFiles) {
    ConfigStore store;
    store.set_integer("a", "b", 1);
    EXPECT_EQ(store.load_file(path("absent.cfg")), ConfigError::file_not_found);
    EXPECT_TRUE(store.is_empty());

    // A folder under the asked name exists but cannot be read as a file, which must be told apart
    // from a name that is absent.
    ASSERT_TRUE(QDir(_dir.path()).mkdir("folder.cfg"));
    store.set_integer("a", "b", 1);
    EXPECT_EQ(store.load_file(path("folder.cfg")), ConfigError::cannot_read);
    EXPECT_TRUE(store.is_empty());

    // The bytes ff and fe cannot occur in UTF-8. The TOML around them is correct, so the encoding
    // alone causes the error.
    write_all(path("bad.cfg"), QByteArray("[settings]\nplayer_nickname = \"\xff\xfe\"\n"));
    store.set_integer("a", "b", 1);
    EXPECT_EQ(store.load_file(path("bad.cfg")), ConfigError::parse_error) << "invalid UTF-8";
    EXPECT_TRUE(store.is_empty());
}

TEST_F(ConfigStoreFiles, SaveCreatesTheMissingFolder) {
    ConfigStore store;
    store.set_integer("keybinds", "oath", 74);
    // Two levels, a and a/b, are missing, so creating just the last folder would not be enough.
    const QString nested = _dir.filePath("a/b/keybinds.cfg");
    ASSERT_EQ(store.save_file(nested), ConfigError::none);
    ConfigStore reloaded;
    ASSERT_EQ(reloaded.load_file(nested), ConfigError::none);
    EXPECT_EQ(reloaded.integer("keybinds", "oath"), 74);
    EXPECT_EQ(QDir(_dir.filePath("a/b")).entryList(QDir::Files), QStringList{"keybinds.cfg"})
        << "no temporary file is left behind";
}

TEST_F(ConfigStoreFiles, SaveFailsWhenThePathCannotHoldAFile) {
    ConfigStore store;
    store.set_integer("s", "k", 1);
    ASSERT_TRUE(QDir(_dir.path()).mkdir("taken.cfg"));
    EXPECT_EQ(store.save_file(path("taken.cfg")), ConfigError::cannot_write) << "a folder is there";

    // Here a plain file stands where a folder is needed. The failed save must leave both that file
    // and the values in the store as they were.
    write_all(path("plain-file"), "x");
    EXPECT_EQ(store.save_file(_dir.filePath("plain-file/sub/settings.cfg")),
              ConfigError::cannot_write)
        << "the folder cannot be made, a file is in the way";
    EXPECT_EQ(read_all(path("plain-file")), "x");
    EXPECT_EQ(store.integer("s", "k"), 1) << "the store is unchanged";
}

TEST_F(ConfigStoreFiles, SaveKeepsAnUnreadableFileAsBackupsFirst) {
    const QString file = path("settings.cfg");
    write_all(file, "this is = = not toml");
    ConfigStore store;
    store.set_text("settings", "player_id", QStringLiteral("abc"));
    // The old content does not parse, so it is kept as .bak before being replaced, and the save
    // still succeeds.
    ASSERT_EQ(store.save_file(file), ConfigError::none);
    EXPECT_EQ(read_all(path("settings.cfg.bak")), "this is = = not toml");

    // Broken a second time while .bak is taken: the new backup moves on to .bak.1 and the first
    // one stays as it was.
    write_all(file, "second [ broken");
    ASSERT_EQ(store.save_file(file), ConfigError::none);
    EXPECT_EQ(read_all(path("settings.cfg.bak")), "this is = = not toml") << "older backup kept";
    EXPECT_EQ(read_all(path("settings.cfg.bak.1")), "second [ broken");

    ConfigStore reloaded;
    ASSERT_EQ(reloaded.load_file(file), ConfigError::none);
    EXPECT_EQ(reloaded.text("settings", "player_id"), QStringLiteral("abc"));
    // The file now holds the store's own valid output, so this third save has nothing to rescue
    // and must not create .bak.2.
    ASSERT_EQ(store.save_file(file), ConfigError::none);
    EXPECT_FALSE(QFile::exists(path("settings.cfg.bak.2"))) << "a good file needs no backup";
}

} // namespace

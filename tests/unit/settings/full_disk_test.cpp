// A full disk at the moment settings.cfg or keybinds.cfg is saved: the save
// says so in words, the file on disk stays as it was, and the new values hold
// for the rest of the run (the next start finds the old ones).
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "settings/key_bind_manager.h"
#include "settings/settings_manager.h"

#include "../input/input_event_printer.h"
#include "file_io.h"
#include "recording_log.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using input::InputEvent;
using settings::ConfigError;
using settings::KeyBindManager;
using settings::SettingsManager;

// Both failing saves must log this line word for word right after their own line with the error
// code, so it names neither settings nor key bindings.
const QString FULL_DISK_LINE =
    QStringLiteral("[设置] 磁盘空间已满，原文件没有改动，新的设置在本次运行中仍然有效");

// A disk without room: every write fails before a byte reaches the file.
struct FullDisk {
    // Counts calls to the writer, not bytes, so a test can tell a single save from a rebinding
    // that saves twice.
    int writes = 0;
    // The function returned holds a pointer to this object, so the FullDisk must outlive any
    // manager that was given it. As a member of the fixture it does, because managers are locals
    // of the test body.
    [[nodiscard]] settings::FileWriter writer() {
        return [this](const QString&, const QByteArray&) {
            ++writes;
            return ConfigError::disk_full;
        };
    }
};

class FullDiskTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    FullDisk disk;
};

TEST_F(FullDiskTest, SavingSettingsKeepsTheOldFileAndTheNewNicknameForTheRun) {
    QString id;
    {
        // This manager keeps its own writer, so its save reaches the disk and leaves a real file
        // to protect. The id is copied out because the manager ends with the block.
        SettingsManager earlier(dir.path());
        earlier.set_player_nickname(QStringLiteral("旧名字"));
        ASSERT_EQ(earlier.save(), 0);
        id = earlier.get_player_id();
    }
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    const QByteArray before = read_all(path);
    // read_all gives empty bytes for a file it cannot open, so without this check a missing file
    // would pass the comparison after the failed save.
    ASSERT_FALSE(before.isEmpty());

    SettingsManager manager(dir.path());
    manager.set_file_writer(disk.writer());
    manager.set_player_nickname(QStringLiteral("新名字"));
    const test_support::RecordingLog log;
    const int code = manager.save_and_log_failure(SettingsManager::SAVE_SETTINGS_FAILED);
    EXPECT_EQ(code, settings::error_code(ConfigError::disk_full));
    // The lists must match in length and order: first the sentence of the caller with the code
    // filled in, then the reason. A third line would fail the test too.
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("保存设置失败: %1").arg(code), FULL_DISK_LINE}));
    EXPECT_EQ(disk.writes, 1);
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(manager.get_player_nickname(), QStringLiteral("新名字"));
    EXPECT_TRUE(manager.has_player_nickname_configured());
    EXPECT_EQ(manager.get_player_id(), id);

    // A manager with no writer set reads what is really on disk. The nickname is the old one,
    // while the id matches because the first manager had already saved it.
    SettingsManager next_start(dir.path());
    EXPECT_EQ(next_start.get_player_nickname(), QStringLiteral("旧名字"));
    EXPECT_EQ(next_start.get_player_id(), id);
}

TEST_F(FullDiskTest, ANewPlayerIdOnAFullDiskIsStillTheSameAllRun) {
    SettingsManager manager(dir.path());
    manager.set_file_writer(disk.writer());
    // The folder is empty, so the first question for the id has to make one, and that triggers the
    // save which fails. The second question must give the same id from memory.
    const QString id = manager.get_player_id();
    EXPECT_EQ(disk.writes, 1) << "a new id is saved at once";
    EXPECT_TRUE(SettingsManager::is_valid_player_id(id));
    EXPECT_EQ(manager.get_player_id(), id);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("settings.cfg"))));
}

TEST_F(FullDiskTest, ARebindingOnAFullDiskHoldsForTheRunAndKeepsTheOldFile) {
    {
        input::InputActionMap map;
        input::add_default_actions(map);
        KeyBindManager earlier(map, dir.path());
        // The file now stores P for the oath, whose default is J. The failing run below starts
        // from that stored binding and not from the defaults.
        ASSERT_EQ(earlier.set_action_key(QStringLiteral("oath"), Qt::Key_P), ConfigError::none);
    }
    const QString path = dir.filePath(QStringLiteral("keybinds.cfg"));
    const QByteArray before = read_all(path);
    ASSERT_FALSE(before.isEmpty());

    input::InputActionMap map;
    input::add_default_actions(map);
    KeyBindManager manager(map, dir.path());
    manager.set_file_writer(disk.writer());
    std::vector<int> failures;
    QObject::connect(&manager, &KeyBindManager::save_failed,
                     [&](int code) { failures.push_back(code); });
    const test_support::RecordingLog log;
    // P moves from the oath to placing bombs; both steps of it hit the full disk.
    const ConfigError result = manager.set_action_key(QStringLiteral("place_bomb"), Qt::Key_P);
    const int code = settings::error_code(ConfigError::disk_full);
    EXPECT_EQ(result, ConfigError::disk_full);
    EXPECT_EQ(log.lines,
              (QStringList{QStringLiteral("保存按键设置失败: %1").arg(code), FULL_DISK_LINE}));
    // Two writes fail, one for the oath losing P and one for place_bomb gaining it, yet the player
    // is told once: one signal and one pair of log lines.
    EXPECT_EQ(failures, std::vector<int>{code});
    EXPECT_EQ(disk.writes, 2);
    EXPECT_EQ(read_all(path), before);
    EXPECT_EQ(map.action_get_events(QStringLiteral("place_bomb")),
              QList<InputEvent>{InputEvent::physical_key(Qt::Key_P)});
    // Having lost P, the oath falls back to its default J in memory, although the file still says
    // P.
    EXPECT_EQ(map.action_get_events(QStringLiteral("oath")),
              QList<InputEvent>{InputEvent::physical_key(Qt::Key_J)});

    input::InputActionMap next_map;
    input::add_default_actions(next_map);
    KeyBindManager next_start(next_map, dir.path());
    EXPECT_EQ(next_map.action_get_events(QStringLiteral("oath")),
              QList<InputEvent>{InputEvent::physical_key(Qt::Key_P)});
    // U is the default of place_bomb: its move to P never reached the file, so the next start
    // knows nothing of it.
    EXPECT_EQ(next_map.action_get_events(QStringLiteral("place_bomb")),
              QList<InputEvent>{InputEvent::physical_key(Qt::Key_U)});
}

} // namespace

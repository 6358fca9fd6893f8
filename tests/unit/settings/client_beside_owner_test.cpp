// Two clients of one user on one data folder are two players: the one beside
// the owner of the settings reads them, plays under a player id of its own
// (the same at its next start), and writes nothing over the owner's files.
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "platform/random_source.h"
#include "settings/client_beside_owner.h"
#include "settings/instance_slot.h"
#include "settings/key_bind_manager.h"
#include "settings/settings_manager.h"

#include "file_io.h"
#include "recording_log.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using settings::ConfigError;
using settings::InstanceSlot;
using settings::KeyBindManager;
using settings::SettingsManager;

// One running client as main() makes it.
struct Client {
    // Claims the slot before anything reads the folder, then sets the client up according to that
    // slot. The log recorder is made just before the set-up call, so `printed` holds what the
    // set-up logs and not what loading the settings or key binds may have logged.
    explicit Client(const QString& data_dir)
        : slot(InstanceSlot::claim(data_dir)), settings(data_dir) {
        input::add_default_actions(map);
        key_binds.emplace(map, data_dir);
        const test_support::RecordingLog log;
        settings::set_up_client_beside_owner(slot, settings, *key_binds, random);
        printed = log.lines.join(u'\n');
    }

    // Declared first and so destroyed last: the claim is held until the settings and key binds of
    // this client are gone.
    InstanceSlot slot;
    SettingsManager settings;
    input::InputActionMap map;
    // Optional because it is built from the map, which the constructor body has to fill with the
    // default actions first.
    std::optional<KeyBindManager> key_binds;
    platform::RandomSource random;
    // The log lines of the start, one text.
    QString printed;
};

class ClientBesideOwnerTest : public testing::Test {
protected:
    // Plays an earlier run that left a settings file with a nickname and a player id. That manager
    // is gone before a test makes its clients, so they learn of both through the folder alone.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsManager earlier(dir.path());
        earlier.set_player_nickname(QStringLiteral("小明"));
        ASSERT_EQ(earlier.save(), 0);
        owner_id = earlier.get_player_id();
    }

    QTemporaryDir dir;
    QString owner_id;
};

TEST_F(ClientBesideOwnerTest, TheSecondClientIsAnotherPlayerWithTheSameNickname) {
    // The order of these two lines decides the roles: the first to claim the folder owns the
    // settings, and the next one runs beside it.
    Client first(dir.path());
    Client second(dir.path());
    EXPECT_TRUE(first.slot.owns_settings());
    EXPECT_EQ(first.printed, QString()) << "the owner runs as a single client always has";
    EXPECT_EQ(first.settings.get_player_id(), owner_id);
    EXPECT_FALSE(second.slot.owns_settings());
    EXPECT_TRUE(second.printed.contains(QStringLiteral("[设置] 另一个窗口已在使用这些设置")))
        << second.printed.toStdString();
    EXPECT_NE(second.settings.get_player_id(), owner_id);
    EXPECT_TRUE(SettingsManager::is_valid_player_id(second.settings.get_player_id()));
    EXPECT_EQ(second.settings.get_player_nickname(), QStringLiteral("小明"));
}

TEST_F(ClientBesideOwnerTest, TheSecondClientKeepsItsOwnIdFromOneRunToTheNext) {
    // Has to stay alive for the whole test, otherwise the next client would claim the owner's
    // place instead of the one beside it.
    Client first(dir.path());
    QString second_id;
    {
        // The inner scope ends this client and frees its slot, so the client after it gets number
        // 1 again and with it the same player id.
        Client second(dir.path());
        second_id = second.settings.get_player_id();
    }
    Client second_again(dir.path());
    EXPECT_EQ(second_again.slot.number(), 1);
    EXPECT_EQ(second_again.settings.get_player_id(), second_id);
}

TEST_F(ClientBesideOwnerTest, TheSecondClientWritesNothingOverTheOwnersFiles) {
    Client first(dir.path());
    // Rebinding before the copies are taken puts a key that is not the default into keybinds.cfg,
    // which later shows that the second client read the owner's file.
    ASSERT_EQ(first.key_binds->set_action_key(QStringLiteral("oath"), Qt::Key_P),
              ConfigError::none);
    // Both files are copied before the second client starts, so a write during its start would be
    // noticed as well as one by its save or rebinding.
    const QByteArray settings_before = read_all(dir.filePath("settings.cfg"));
    const QByteArray keys_before = read_all(dir.filePath("keybinds.cfg"));

    Client second(dir.path());
    second.settings.set_player_nickname(QStringLiteral("小红"));
    const test_support::RecordingLog log;
    const int code = second.settings.save_and_log_failure(SettingsManager::SAVE_NICKNAME_FAILED);
    const ConfigError rebound =
        second.key_binds->set_action_key(QStringLiteral("place_bomb"), Qt::Key_Y);
    const QString printed = log.lines.join(u'\n');

    // Saving returns a plain int and rebinding the enum itself, so only the first needs
    // error_code() for the comparison.
    EXPECT_EQ(code, settings::error_code(ConfigError::owned_by_other_client));
    EXPECT_EQ(rebound, ConfigError::owned_by_other_client);
    EXPECT_TRUE(printed.contains(QStringLiteral("这个窗口的改动只在本次运行中有效")))
        << printed.toStdString();
    EXPECT_EQ(read_all(dir.filePath("settings.cfg")), settings_before);
    EXPECT_EQ(read_all(dir.filePath("keybinds.cfg")), keys_before);
    // The change holds for the second client's run; it read the owner's keys.
    EXPECT_EQ(second.settings.get_player_nickname(), QStringLiteral("小红"));
    EXPECT_EQ(second.map.action_get_events(QStringLiteral("oath")),
              QList<input::InputEvent>{input::InputEvent::physical_key(Qt::Key_P)});
    EXPECT_EQ(first.settings.get_player_nickname(), QStringLiteral("小明"));
}

} // namespace

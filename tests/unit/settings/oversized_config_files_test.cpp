// Each of the client's three files, made too large or too deeply nested,
// read by what reads it at start (settings and key bindings) or on entering
// the lobby (the rejoin ticket): the start goes on with defaults instead of
// crashing, and the file is handled like any damaged one: settings and key
// bindings keep it as a backup at the next save, the ticket is deleted.
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "input/input_event.h"
#include "settings/config_limits.h"
#include "settings/key_bind_manager.h"
#include "settings/rejoin_ticket.h"
#include "settings/settings_manager.h"

#include "file_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

namespace settings {
namespace {

constexpr std::int64_t NOW_MS = 1'800'000'000'000;

// What each file holds when whole: read alone, each takes effect.
const QByteArray SETTINGS_TEXT = "[settings]\nplayer_nickname = \"小明\"\n";
const QByteArray KEYBINDS_TEXT = "[keybinds]\noath = 80\n"; // Qt::Key_P
const QByteArray REJOIN_TEXT = "[rejoin]\nroom_id = \"room1\"\nreconnection_token = \"tok1\"\n"
                               "saved_at_ms = " +
                               QByteArray::number(NOW_MS - 1000) + "\n";

struct FileCase {
    const char* name;
    const char* file_name;
    QByteArray whole_text;
    // Reads the file as the client does and tells whether its content took
    // effect; may save afterwards, as the client's next change would.
    std::function<bool(const QString& data_dir)> read_takes_effect;
    // Whether a damaged file is kept as "<file>.bak" (else it is deleted).
    bool backed_up;
};

struct DamageCase {
    const char* name;
    // The damaged file made from the whole one.
    std::function<QByteArray(const QByteArray& whole)> damage;
};

bool settings_take_effect(const QString& data_dir) {
    SettingsManager manager(data_dir);
    const bool configured = manager.has_player_nickname_configured();
    manager.set_player_nickname(QStringLiteral("小红"));
    EXPECT_EQ(manager.save(), 0);
    return configured;
}

bool keybinds_take_effect(const QString& data_dir) {
    input::InputActionMap map;
    input::add_default_actions(map);
    KeyBindManager manager(map, data_dir);
    const bool bound = map.action_get_events(QStringLiteral("oath")) ==
                       QList<input::InputEvent>{input::InputEvent::physical_key(Qt::Key_P)};
    EXPECT_EQ(manager.set_action_key(QStringLiteral("defuse"), Qt::Key_O), ConfigError::none);
    return bound;
}

bool rejoin_takes_effect(const QString& data_dir) {
    return RejoinTicket(data_dir, [] { return NOW_MS; }).load().has_value();
}

const FileCase FILES[] = {
    {"Settings", "settings.cfg", SETTINGS_TEXT, settings_take_effect, true},
    {"Keybinds", "keybinds.cfg", KEYBINDS_TEXT, keybinds_take_effect, true},
    {"Rejoin", "rejoin.cfg", REJOIN_TEXT, rejoin_takes_effect, false},
};

// The whole content first, so that only the bound can make it count for
// nothing, then what breaks the bound.
const DamageCase DAMAGES[] = {
    {"KeyOfFiftyThousandParts",
     [](const QByteArray& whole) {
         QByteArray key = "k";
         for (int i = 1; i < 50'000; ++i) {
             key += ".k";
         }
         return whole + key + " = 1\n";
     }},
    {"NestedArrays",
     [](const QByteArray& whole) {
         return whole + "deep = " + QByteArray(20'000, '[') + QByteArray(20'000, ']') + "\n";
     }},
    {"PastTheSizeLimit",
     [](const QByteArray& whole) {
         return whole + "# " + QByteArray(ConfigLimits::MAX_FILE_BYTES, 'x') + "\n";
     }},
};

using Combination = std::tuple<FileCase, DamageCase>;

[[maybe_unused]] void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}
[[maybe_unused]] void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// A data folder per test; files are written as the client writes them,
// readable by the owner alone.
template <typename Param> class DataFolderTest : public testing::TestWithParam<Param> {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    void write_file(const QString& path, const QByteArray& bytes) {
        write_all(path, bytes);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QTemporaryDir _dir;
};

class WholeConfigFile : public DataFolderTest<FileCase> {};

// The check the damaged files are held to, shown to tell a whole file apart.
TEST_P(WholeConfigFile, TakesEffect) {
    const FileCase& file = GetParam();
    write_file(_dir.filePath(QString::fromLatin1(file.file_name)), file.whole_text);
    EXPECT_TRUE(file.read_takes_effect(_dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Files, WholeConfigFile, testing::ValuesIn(FILES),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

class OversizedConfigFile : public DataFolderTest<Combination> {};

TEST_P(OversizedConfigFile, IsTakenForDamagedWithoutCrashing) {
    const auto& [file, damage] = GetParam();
    const QString path = _dir.filePath(QString::fromLatin1(file.file_name));
    const QByteArray damaged = damage.damage(file.whole_text);
    write_file(path, damaged);

    EXPECT_FALSE(file.read_takes_effect(_dir.path()));

    if (file.backed_up) {
        EXPECT_EQ(read_all(path + ".bak"), damaged) << "the damaged file is kept whole";
        EXPECT_LT(read_all(path).size(), 1000) << "the new file holds the new values alone";
    } else {
        EXPECT_FALSE(QFile::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OversizedConfigFile,
                         testing::Combine(testing::ValuesIn(FILES), testing::ValuesIn(DAMAGES)),
                         [](const testing::TestParamInfo<Combination>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace settings

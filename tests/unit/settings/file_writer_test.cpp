// The real writer when the disk takes only part of a file: the old file stays
// whole and nothing is left beside it. The process's file size limit plays a
// disk that fills up part-way, once in the middle of the bytes and once only
// at the last flush, where a buffered save used to lose the error.
#include "settings/file_writer.h"

#include "file_io.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

using settings::ConfigError;
using settings::write_file_atomically;

// Lowers the limit on the size of files this process writes for its own
// life; writes past it fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        _set = ::getrlimit(RLIMIT_FSIZE, &_previous) == 0;
        rlimit lowered = _previous;
        lowered.rlim_cur = bytes;
        _set = _set && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (_set) {
            ::setrlimit(RLIMIT_FSIZE, &_previous);
        }
        std::signal(SIGXFSZ, _previous_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    [[nodiscard]] bool is_set() const { return _set; }

private:
    rlimit _previous{};
    bool _set = false;
    void (*_previous_handler)(int) = SIG_DFL;
};

struct CutShort {
    const char* name;
    qsizetype new_size;
    rlim_t limit;
};

void PrintTo(const CutShort& c, std::ostream* os) {
    *os << c.name;
}

class WriteCutShort : public testing::TestWithParam<CutShort> {};

TEST_P(WriteCutShort, LeavesTheOldFileWholeAndNothingBesideIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    const QByteArray old_bytes("[settings]\nplayer_nickname = \"旧名字\"\n");
    write_all(path, old_bytes);
    const QByteArray new_bytes(GetParam().new_size, 'n');

    ConfigError result = ConfigError::none;
    {
        FileSizeLimit limit(GetParam().limit);
        ASSERT_TRUE(limit.is_set());
        result = write_file_atomically(path, new_bytes);
    }
    EXPECT_NE(result, ConfigError::none);
    EXPECT_EQ(read_all(path), old_bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("settings.cfg")});

    // With room again the same bytes go in whole.
    EXPECT_EQ(write_file_atomically(path, new_bytes), ConfigError::none);
    EXPECT_EQ(read_all(path), new_bytes);
}

INSTANTIATE_TEST_SUITE_P(Ways, WriteCutShort,
                         testing::Values(CutShort{"at_the_last_flush", 200, 64},
                                         CutShort{"in_the_middle", 256 * 1024, 64 * 1024}),
                         [](const testing::TestParamInfo<CutShort>& info) {
                             return std::string(info.param.name);
                         });

TEST(WriteFileAtomically, GivesTheNewFileThePermissionsAsked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rejoin.cfg"));
    const QFileDevice::Permissions owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_EQ(settings::write_file_atomically_as(path, "x", owner_only), ConfigError::none);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOwner));
}

} // namespace

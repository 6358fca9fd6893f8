// Every running client of one user holds a slot of the data folder: the first
// owns the settings, the others get folders of their own, and a slot whose
// holder died is free again.
#include "settings/instance_slot.h"

#include "file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <vector>

namespace settings {
namespace {

QString lock_path(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(InstanceSlot::LOCK_FILE_NAME));
}

TEST(InstanceSlotTest, TheFirstOwnsTheSettingsAndTheOthersGetFoldersOfTheirOwn) {
    QTemporaryDir dir;
    const InstanceSlot first = InstanceSlot::claim(dir.path());
    ASSERT_TRUE(first.claimed());
    EXPECT_EQ(first.number(), 0);
    EXPECT_TRUE(first.owns_settings());
    EXPECT_EQ(first.folder(), dir.path());

    const InstanceSlot second = InstanceSlot::claim(dir.path());
    ASSERT_TRUE(second.claimed());
    EXPECT_EQ(second.number(), 1);
    EXPECT_FALSE(second.owns_settings());
    EXPECT_EQ(QDir::cleanPath(second.folder()), QDir::cleanPath(dir.filePath("instances/1")));
    // It keeps a credential, so no one else may look inside.
    EXPECT_EQ(QFileInfo(second.folder()).permissions() &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const InstanceSlot third = InstanceSlot::claim(dir.path());
    EXPECT_EQ(third.number(), 2);
}

TEST(InstanceSlotTest, ASlotLetGoIsTakenAgainByTheNextStart) {
    QTemporaryDir dir;
    auto first = std::make_unique<InstanceSlot>(InstanceSlot::claim(dir.path()));
    const InstanceSlot second = InstanceSlot::claim(dir.path());
    ASSERT_EQ(second.number(), 1);
    first.reset();
    const InstanceSlot again = InstanceSlot::claim(dir.path());
    EXPECT_EQ(again.number(), 0) << "the owner's slot is free again";
}

// A client killed with SIGKILL never lets go of its lock; its process is gone,
// so the lock does not hold.
TEST(InstanceSlotTest, TheLockOfAProcessThatDiedDoesNotHold) {
    QTemporaryDir dir;
    QByteArray contents;
    {
        const InstanceSlot held = InstanceSlot::claim(dir.path());
        ASSERT_EQ(held.number(), 0);
        QFile file(lock_path(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 dead_pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // The same lock, as a process that has ended left it behind.
    const qsizetype end_of_pid = contents.indexOf('\n');
    ASSERT_GT(end_of_pid, 0);
    write_all(lock_path(dir.path()), QByteArray::number(dead_pid) + contents.mid(end_of_pid));

    const InstanceSlot restarted = InstanceSlot::claim(dir.path());
    EXPECT_EQ(restarted.number(), 0);
}

TEST(InstanceSlotTest, WithEverySlotTakenTheClientKeepsNothingOfItsOwn) {
    QTemporaryDir dir;
    std::vector<InstanceSlot> held;
    for (int i = 0; i < InstanceSlot::MAX_SLOTS; ++i) {
        held.push_back(InstanceSlot::claim(dir.path()));
        ASSERT_EQ(held.back().number(), i);
    }
    const InstanceSlot none = InstanceSlot::claim(dir.path());
    EXPECT_FALSE(none.claimed());
    EXPECT_FALSE(none.owns_settings());
    EXPECT_EQ(none.folder(), QString());
}

TEST(InstanceSlotTest, AFolderThatCannotBeMadeClaimsNothing) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("file");
    write_all(blocked, "a file where the data folder should be");
    const InstanceSlot none = InstanceSlot::claim(blocked);
    EXPECT_FALSE(none.claimed());
}

} // namespace
} // namespace settings

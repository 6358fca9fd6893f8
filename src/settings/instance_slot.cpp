#include "settings/instance_slot.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <utility>

namespace settings {
namespace {

QString slot_folder(const QString& data_dir, int number) {
    if (number == 0) {
        return data_dir;
    }
    return QDir(data_dir).filePath(QStringLiteral("%1/%2")
                                       .arg(QString::fromLatin1(InstanceSlot::INSTANCES_FOLDER))
                                       .arg(number));
}

// The folder holds a credential (the rejoin ticket), so it is the user's alone.
bool make_private_folder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

} // namespace

InstanceSlot::InstanceSlot(int number, QString folder, std::unique_ptr<QLockFile> lock)
    : _number(number), _folder(std::move(folder)), _lock(std::move(lock)) {}

InstanceSlot::InstanceSlot(InstanceSlot&&) noexcept = default;
InstanceSlot& InstanceSlot::operator=(InstanceSlot&&) noexcept = default;
InstanceSlot::~InstanceSlot() = default;

InstanceSlot InstanceSlot::claim(const QString& data_dir) {
    for (int number = 0; number < MAX_SLOTS; ++number) {
        const QString folder = slot_folder(data_dir, number);
        if (number == 0 ? !QDir().mkpath(folder) : !make_private_folder(folder)) {
            break;
        }
        auto lock =
            std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(LOCK_FILE_NAME)));
        // A lock is stale only when the process that holds it is gone, never
        // because it is old: a client may run for days.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            return InstanceSlot(number, folder, std::move(lock));
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock at all; the next slot's cannot either.
            break;
        }
    }
    return InstanceSlot(-1, QString(), nullptr);
}

} // namespace settings

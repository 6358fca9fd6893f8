#pragma once

#include "settings/config_error.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace settings {

// Puts a whole file's bytes in place of what is at the path, all at once: on
// any failure the file that was there stays as it was. Tests pass their own
// to play a full disk.
using FileWriter = std::function<ConfigError(const QString& path, const QByteArray& bytes)>;

// The real writer: a QSaveFile beside the target, renamed over it only once
// every byte is on disk. A disk without room answers disk_full.
[[nodiscard]] ConfigError write_file_atomically(const QString& path, const QByteArray& bytes);
// The same, with the new file's permissions set before it takes the old
// one's place (e.g. the owner's alone, for a credential).
[[nodiscard]] ConfigError write_file_atomically_as(const QString& path, const QByteArray& bytes,
                                                   QFileDevice::Permissions permissions);

} // namespace settings

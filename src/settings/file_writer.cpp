#include "settings/file_writer.h"

#include <QSaveFile>

namespace settings {

namespace {

// Qt reports "no space left on device" (and an exceeded quota) as a
// resource error.
ConfigError failure_of(const QSaveFile& file) {
    return file.error() == QFileDevice::ResourceError ? ConfigError::disk_full
                                                      : ConfigError::cannot_write;
}

} // namespace

ConfigError write_file_atomically(const QString& path, const QByteArray& bytes) {
    return write_file_atomically_as(path, bytes, {});
}

ConfigError write_file_atomically_as(const QString& path, const QByteArray& bytes,
                                     QFileDevice::Permissions permissions) {
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile (Qt 6.4) loses the error of its last
    // flush and then puts the cut-off file in place of the whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failure_of(file);
    }
    // Set on the new file before it takes the old one's place.
    if (permissions != QFileDevice::Permissions() && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return ConfigError::cannot_write;
    }
    // A disk that fills up takes part of a write without a word; only the
    // next write tells why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const ConfigError error = failure_of(file);
            file.cancelWriting();
            return error;
        }
        written += step;
    }
    // On failure the temporary file goes and the target stays as it was.
    return file.commit() ? ConfigError::none : failure_of(file);
}

} // namespace settings

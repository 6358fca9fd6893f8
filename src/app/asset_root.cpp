#include "app/asset_root.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QStringList AssetRoot::candidates(const QString& program_dir) {
    const QDir dir(program_dir);
    return {
        // <prefix>/bin/client → <prefix>/share/hidden-figures
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/%1").arg(DATA_FOLDER_NAME))),
        QDir::cleanPath(QStringLiteral(CLIENT_SOURCE_DIR)),
    };
}

QString AssetRoot::find(const QString& program_dir) {
    const QStringList places = candidates(program_dir);
    for (const QString& place : places) {
        if (QFileInfo(QDir(place).filePath(QStringLiteral("assets/audio"))).isDir()) {
            return place;
        }
    }
    return places.first();
}

} // namespace app

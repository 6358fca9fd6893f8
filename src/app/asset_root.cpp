#include "app/asset_root.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QStringList AssetRoot::candidates(const QString& program_dir) {
    const QDir dir(program_dir);
    QStringList places{
        // <prefix>/bin/client → <prefix>/share/hidden-figures
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/%1").arg(DATA_FOLDER_NAME))),
    };
#ifdef CLIENT_SOURCE_DIR
    // Builds for development also look in their source tree; packaged builds
    // leave it out, so that nothing of the builder's machine is looked up.
    places.append(QDir::cleanPath(QStringLiteral(CLIENT_SOURCE_DIR)));
#endif
    return places;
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

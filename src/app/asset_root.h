#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The folder that holds assets/ (sounds and music). An installed client finds
// them in the data folder beside its own installation, a client in the build
// tree finds them in the source tree (where the build allows it). Only these
// fixed places are looked at.
class AssetRoot {
public:
    // The name of the installed data folder under share/.
    static constexpr const char* DATA_FOLDER_NAME = "hidden-figures";

    // The places looked at, in order, for a program in program_dir.
    [[nodiscard]] static QStringList candidates(const QString& program_dir);
    // The first candidate that holds assets/audio, or the first candidate when
    // none does (the program then plays no sound).
    [[nodiscard]] static QString find(const QString& program_dir);
};

} // namespace app

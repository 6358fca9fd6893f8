// The sound table generator: run by hand after sound files under
// assets/audio/ are added or removed, e.g.
//   build/tools/generate_sound_preloads/generate_sound_preloads
// It works on the source tree it was built from, or on the project root given
// as its only argument.
#include "sound_preloads_generator.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString project_root =
        arguments.size() > 1 ? arguments.at(1) : QStringLiteral(CLIENT_SOURCE_DIR);
    sound_tools::SoundPreloadsGenerator generator(project_root);
    return generator.run() == sound_tools::SoundPreloadsGenerator::Outcome::written ? 0 : 1;
}

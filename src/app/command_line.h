#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks of the program. The client takes no options of
// its own beyond these two, so the game server stays the one compiled in.
struct CommandLine {
    enum class Request {
        start,        // no request of ours: open the window
        show_help,    // --help or -h: print the usage and end
        show_version, // --version or -v: print the version and end
        refuse,       // something we do not know: print why and end with code 2
    };

    Request request = Request::start;
    // What to print for every request but start: the usage, the version line
    // or the reason for a refusal (all ending in a line break).
    QString text;

    // Reads the arguments (the program's name first). `version` is the text
    // --version prints after the program's name.
    [[nodiscard]] static CommandLine read(const QStringList& arguments, const QString& version);

    // The exit code that goes with the printed text.
    [[nodiscard]] int exit_code() const;
};

} // namespace app

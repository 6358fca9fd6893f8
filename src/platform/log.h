#pragma once

class QString;

namespace platform {

// Where the process's log lines go. main() installs the one sink of the
// client (a StdoutLog) before anything can write; tests install one that
// records. Lines reach a sink only through log_line(), already made
// terminal safe, so every sink sees exactly what a terminal would show.
class Log {
public:
    // Makes a sink the installed one for the lifetime of this object, then
    // puts back the one it replaced, so installations nest.
    class Installation {
    public:
        explicit Installation(Log& sink);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        Log* _replaced;
    };

    Log() = default;
    virtual ~Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // One whole line, without its line break.
    virtual void write_line(const QString& line) = 0;

    // The installed sink; null while none is.
    [[nodiscard]] static Log* installed();
};

} // namespace platform

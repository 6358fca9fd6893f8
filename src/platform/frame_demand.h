#pragma once

#include <QPointer>

namespace platform {

class FrameLoop;

// One user's say in whether the frame loop runs at the frame rate: while any
// demand is set the loop keeps running frames; when none is, a still screen
// costs next to nothing. Released with its owner.
class FrameDemand {
public:
    explicit FrameDemand(FrameLoop& loop);
    ~FrameDemand();
    FrameDemand(const FrameDemand&) = delete;
    FrameDemand& operator=(const FrameDemand&) = delete;

    // Setting it between frames starts the next frame at once.
    void set_needed(bool needed);
    [[nodiscard]] bool needed() const { return _needed; }

private:
    QPointer<FrameLoop> _loop;
    bool _needed = false;
};

} // namespace platform

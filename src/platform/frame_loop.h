#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class FrameAnimationDriver;
class FrameDemand;

// Drives everything that happens per frame: the per-frame update with its
// delta, the 60 Hz fixed update, calls put off to the end of the current
// frame or to the next frame, and Qt's animations, which run on the same
// clock. In the program a timer calls advance(); tests call it by hand.
//
// The timer runs at the frame rate only while something needs frames: a
// FrameDemand that is set, a running Qt animation, a deferred call, or the
// few frames after a wake-up (input, or wake()). Otherwise it only ticks
// IDLE_INTERVAL_MS apart, so that what counts time in frames (a listing's
// refresh, a seat's countdown, a gamepad's hot-plug) still runs while a
// still screen repaints nothing.
class FrameLoop : public QObject {
    Q_OBJECT
public:
    static constexpr double FIXED_STEP_SEC = 1.0 / 60.0;
    static constexpr int FRAME_INTERVAL_MS = 16;
    static constexpr int IDLE_INTERVAL_MS = 200;
    // Frames run after a wake-up: enough for a fixed update to follow it.
    static constexpr int WAKE_FRAMES = 3;

    explicit FrameLoop(QObject* parent = nullptr);
    ~FrameLoop() override;

    // Starts the real-time timer (about 60 frames a second while anything
    // needs frames) and lets input wake it.
    void start();
    void stop();

    // Runs the next WAKE_FRAMES frames at the frame rate, the first at once.
    void wake();
    // Whether anything needs frames now.
    [[nodiscard]] bool needs_frames() const;
    // Whether the started timer runs at the frame rate (false while idle or
    // not started).
    [[nodiscard]] bool at_frame_rate() const { return _started && _fast; }

    // Runs one frame that lasted delta_sec.
    void advance(double delta_sec);

    // Runs fn once at the end of the current frame (or of the next one, when
    // called between frames). Skipped when context is gone by then.
    void call_at_frame_end(QObject* context, std::function<void()> fn);
    // Runs fn once at the start of the next frame.
    void call_next_frame(QObject* context, std::function<void()> fn);

    [[nodiscard]] quint64 frame_count() const { return _frame_count; }

signals:
    // Once per frame, with the frame's length in seconds.
    void frame(double delta_sec);
    // Zero or more times per frame, so that it runs 60 times a second.
    void fixed_update(double step_sec);

protected:
    // Input wakes the started loop.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FrameDemand;
    friend class FrameAnimationDriver;

    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    static void run_all(std::vector<Deferred>& calls);
    void on_timer();
    void _run_frame(double delta_sec, double animation_delta_sec);
    void _change_demand(int change);
    // Sets the timer's pace from what needs frames; between frames, a loop
    // that wakes runs its next frame at once.
    void _retime();

    std::unique_ptr<FrameAnimationDriver> _animation_driver;
    QTimer _timer;
    QElapsedTimer _wall;
    qint64 _last_wall_ms = 0;
    // When the idle loop last woke, to start animations from then.
    qint64 _woke_wall_ms = -1;
    bool _started = false;
    bool _fast = false;
    bool _in_frame = false;
    int _demand = 0;
    int _wake_frames = 0;
    double _elapsed_sec = 0.0;
    double _fixed_accumulator = 0.0;
    quint64 _frame_count = 0;
    std::vector<Deferred> _at_frame_end;
    std::vector<Deferred> _next_frame;
};

} // namespace platform

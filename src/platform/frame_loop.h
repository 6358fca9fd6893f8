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

// Drives everything that happens per frame: the per-frame update with its
// delta, the 60 Hz fixed update, calls put off to the end of the current
// frame or to the next frame, and Qt's animations, which run on the same
// clock. In the program a timer calls advance(); tests call it by hand.
class FrameLoop : public QObject {
    Q_OBJECT
public:
    static constexpr double FIXED_STEP_SEC = 1.0 / 60.0;

    explicit FrameLoop(QObject* parent = nullptr);
    ~FrameLoop() override;

    // Starts the real-time timer (about 60 frames a second).
    void start();
    void stop();

    // Runs one frame that lasted delta_sec.
    void advance(double delta_sec);

    // Runs fn once at the end of the current frame (or of the next one, when
    // called between frames). Skipped when context is gone by then.
    void call_at_frame_end(QObject* context, std::function<void()> fn);
    // Runs fn once at the start of the next frame.
    void call_next_frame(QObject* context, std::function<void()> fn);

    [[nodiscard]] double elapsed_sec() const { return _elapsed_sec; }
    [[nodiscard]] quint64 frame_count() const { return _frame_count; }

signals:
    // Once per frame, with the frame's length in seconds.
    void frame(double delta_sec);
    // Zero or more times per frame, so that it runs 60 times a second.
    void fixed_update(double step_sec);

private:
    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    static void run_all(std::vector<Deferred>& calls);
    void on_timer();

    std::unique_ptr<FrameAnimationDriver> _animation_driver;
    QTimer _timer;
    QElapsedTimer _wall;
    qint64 _last_wall_ms = 0;
    double _elapsed_sec = 0.0;
    double _fixed_accumulator = 0.0;
    quint64 _frame_count = 0;
    std::vector<Deferred> _at_frame_end;
    std::vector<Deferred> _next_frame;
};

} // namespace platform

#include "platform/frame_loop.h"

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace platform {

// Qt's animations read their time from this driver, which moves only when the
// frame loop moves.
class FrameAnimationDriver final : public QAnimationDriver {
public:
    explicit FrameAnimationDriver(FrameLoop& loop) : _loop(loop) {}

    // Qt reads the driver's time as time since the driver last started: it
    // stops the driver whenever no animation runs and adds this time to its
    // own reference when it starts again. Counting from the first frame
    // instead would make the first animation after an idle spell jump ahead
    // by everything that went before.
    qint64 elapsed() const override {
        return static_cast<qint64>(std::llround((_elapsed_sec - _started_at_sec) * 1000.0));
    }

    // The time is kept in seconds and rounded only when read, so frames of
    // 1/60 s add up to a second in 60 frames instead of drifting to 1.02 s.
    // A stopped driver is not advanced: advancing restarts it behind Qt's
    // back while Qt counts no animation as running, and the next animation
    // would then take the whole idle spell as its first step.
    void step(double delta_sec) {
        _elapsed_sec += delta_sec;
        if (isRunning()) {
            advance();
        }
    }

protected:
    // A started animation needs frames from now on.
    void start() override {
        _started_at_sec = _elapsed_sec;
        QAnimationDriver::start();
        _loop._retime();
    }

private:
    FrameLoop& _loop;
    double _elapsed_sec = 0.0;
    double _started_at_sec = 0.0;
};

FrameLoop::FrameLoop(QObject* parent)
    : QObject(parent), _animation_driver(std::make_unique<FrameAnimationDriver>(*this)) {
    _animation_driver->install();
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, &FrameLoop::on_timer);
}

FrameLoop::~FrameLoop() {
    stop();
    _animation_driver->uninstall();
}

void FrameLoop::start() {
    _wall.start();
    _last_wall_ms = 0;
    _started = true;
    _fast = true;
    _timer.start(FRAME_INTERVAL_MS);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

void FrameLoop::stop() {
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && _started) {
        app->removeEventFilter(this);
    }
    _started = false;
    _fast = false;
    _timer.stop();
}

bool FrameLoop::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        wake();
        break;
    default:
        break;
    }
    return false;
}

void FrameLoop::wake() {
    _wake_frames = std::max(_wake_frames, WAKE_FRAMES);
    _retime();
}

bool FrameLoop::needs_frames() const {
    return _demand > 0 || _wake_frames > 0 || !_next_frame.empty() || !_at_frame_end.empty() ||
           _animation_driver->isRunning();
}

void FrameLoop::_change_demand(int change) {
    _demand += change;
    _retime();
}

void FrameLoop::_retime() {
    if (!_started) {
        return;
    }
    const bool fast = needs_frames();
    if (_in_frame) {
        // The end of the frame sets the pace.
        return;
    }
    if (fast && !_fast) {
        _fast = true;
        _woke_wall_ms = _wall.elapsed();
        _timer.start(0);
    }
}

void FrameLoop::on_timer() {
    const qint64 now = _wall.elapsed();
    // A stalled process must not make everything jump: cap one frame at 0.25 s.
    const double delta = std::min(0.25, double(now - _last_wall_ms) / 1000.0);
    _last_wall_ms = now;
    // An animation that started while the loop idled started about when the
    // loop woke, not at its last tick.
    double animation_delta = delta;
    if (_woke_wall_ms >= 0) {
        animation_delta = std::min(delta, double(now - _woke_wall_ms) / 1000.0);
        _woke_wall_ms = -1;
    }
    _run_frame(delta, animation_delta);
}

void FrameLoop::advance(double delta_sec) {
    _run_frame(delta_sec, delta_sec);
}

void FrameLoop::_run_frame(double delta_sec, double animation_delta_sec) {
    delta_sec = std::max(0.0, delta_sec);
    ++_frame_count;
    _elapsed_sec += delta_sec;
    _wake_frames = std::max(0, _wake_frames - 1);
    _in_frame = true;

    std::vector<Deferred> waiting;
    waiting.swap(_next_frame);
    run_all(waiting);

    // Animations started since the last frame register through queued calls;
    // deliver them first so their first step is not lost. Registering queues
    // one more call that starts Qt's animation timer, hence a second pass.
    // Only queued calls: a repaint asked for in between waits for the end of
    // the frame instead of painting a half-done frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    _animation_driver->step(std::max(0.0, animation_delta_sec));

    emit frame(delta_sec);

    _fixed_accumulator += delta_sec;
    // A small tolerance keeps 1/60 s frames from skipping a step to rounding.
    while (_fixed_accumulator + 1e-9 >= FIXED_STEP_SEC) {
        _fixed_accumulator -= FIXED_STEP_SEC;
        emit fixed_update(FIXED_STEP_SEC);
    }

    // Calls put off to the end of this frame may put off further calls;
    // those run in the same end-of-frame pass.
    while (!_at_frame_end.empty()) {
        std::vector<Deferred> calls;
        calls.swap(_at_frame_end);
        run_all(calls);
    }
    _in_frame = false;

    if (_started) {
        _fast = needs_frames();
        const int interval = _fast ? FRAME_INTERVAL_MS : IDLE_INTERVAL_MS;
        if (_timer.interval() != interval || !_timer.isActive()) {
            _timer.start(interval);
        }
    }
}

void FrameLoop::call_at_frame_end(QObject* context, std::function<void()> fn) {
    _at_frame_end.push_back(Deferred{context, std::move(fn)});
    _retime();
}

void FrameLoop::call_next_frame(QObject* context, std::function<void()> fn) {
    _next_frame.push_back(Deferred{context, std::move(fn)});
    _retime();
}

void FrameLoop::run_all(std::vector<Deferred>& calls) {
    for (auto& call : calls) {
        if (call.context) {
            call.fn();
        }
    }
}

} // namespace platform

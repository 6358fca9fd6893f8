#pragma once

#include <QObject>
#include <QTimer>

class QCoreApplication;
class QEvent;

namespace app {

// Counts the frames the client shows and the time spent painting them, and
// logs one line a second ("[帧计数] 帧 62 绘制 9.8 毫秒"), for the live
// benchmark that reads the client's log. A frame is one repaint of a window's
// backing store: one update request delivered to a top-level widget. Off
// unless the environment variable CLIENT_FRAME_METER is set.
class FrameMeter : public QObject {
public:
    static constexpr char ENVIRONMENT_VARIABLE[] = "CLIENT_FRAME_METER";

    // Watches every window of the application when the variable is set.
    static void install_if_asked(QCoreApplication& application);

    explicit FrameMeter(QObject* parent = nullptr);

    [[nodiscard]] int frames() const { return _frames; }
    [[nodiscard]] double paint_ms() const { return static_cast<double>(_paint_ns) / 1e6; }
    // Logs the counts since the last line and starts counting afresh.
    void report();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer _every_second;
    bool _delivering = false;
    int _frames = 0;
    qint64 _paint_ns = 0;
};

} // namespace app

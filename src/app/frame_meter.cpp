#include "app/frame_meter.h"

#include "platform/log_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace app {

void FrameMeter::install_if_asked(QCoreApplication& application) {
    if (!qEnvironmentVariableIsSet(ENVIRONMENT_VARIABLE)) {
        return;
    }
    application.installEventFilter(new FrameMeter(&application));
}

FrameMeter::FrameMeter(QObject* parent) : QObject(parent) {
    _every_second.setInterval(1000);
    connect(&_every_second, &QTimer::timeout, this, &FrameMeter::report);
    _every_second.start();
}

void FrameMeter::report() {
    platform::log_line(
        QStringLiteral("[帧计数] 帧 %1 绘制 %2 毫秒").arg(_frames).arg(paint_ms(), 0, 'f', 2));
    _frames = 0;
    _paint_ns = 0;
}

bool FrameMeter::eventFilter(QObject* watched, QEvent* event) {
    if (_delivering || event->type() != QEvent::UpdateRequest || !watched->isWidgetType() ||
        !static_cast<QWidget*>(watched)->isWindow()) {
        return false;
    }
    // The repaint happens while the event is delivered, so the meter
    // delivers it itself (through the usual path, filters included) to time
    // it, and then tells Qt that it was handled.
    _delivering = true;
    QElapsedTimer painting;
    painting.start();
    QCoreApplication::sendEvent(watched, event);
    _paint_ns += painting.nsecsElapsed();
    ++_frames;
    _delivering = false;
    return true;
}

} // namespace app

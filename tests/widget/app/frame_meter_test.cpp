/*
 * Installs the frame meter as an application-wide event filter and compares its count and paint
 * time with a window that counts its own paints.
 */
#include "app/frame_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window whose every paint takes a known while and is counted.
class SlowWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QElapsedTimer spent;
        spent.start();
        QPainter(this).fillRect(rect(), Qt::darkCyan);
        // Spins for at least 3 ms, so three paints give the 9 ms expected below.
        while (spent.elapsed() < 3) {
        }
        ++paints;
    }
};

TEST(FrameMeterTest, CountsEachRepaintOfAWindowAndTheTimeItTook) {
    SlowWindow window;
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets paints caused by showing the window pass before the meter starts.
    QTest::qWait(50);

    app::FrameMeter meter;
    qApp->installEventFilter(&meter);
    const int paints_before = window.paints;
    for (int i = 0; i < 3; ++i) {
        window.update();
        // Waits for each paint, because Qt merges several pending updates into one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints == paints_before + i + 1; }, 2000));
    }
    EXPECT_EQ(meter.frames(), 3);
    EXPECT_GE(meter.paint_ms(), 9.0);

    // Nothing changed: no frame is shown, so none is counted.
    meter.report();
    // The report has reset both totals, and an idle window must leave them at zero.
    QTest::qWait(100);
    EXPECT_EQ(meter.frames(), 0);
    EXPECT_EQ(meter.paint_ms(), 0.0);
    EXPECT_EQ(window.paints, paints_before + 3);
}

} // namespace

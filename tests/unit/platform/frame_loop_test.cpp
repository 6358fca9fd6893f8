#include "platform/frame_loop.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FrameLoop, FixedUpdateRunsSixtyTimesASecondWhateverTheFrameLength) {
    platform::FrameLoop loop;
    int fixed_steps = 0;
    QObject::connect(&loop, &platform::FrameLoop::fixed_update, [&](double) { ++fixed_steps; });

    for (int i = 0; i < 60; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(fixed_steps, 60);

    loop.advance(0.5);
    EXPECT_EQ(fixed_steps, 90);
}

TEST(FrameLoop, DeferredCallsRunInFrameOrder) {
    platform::FrameLoop loop;
    QObject context;
    std::vector<std::string> order;
    QObject::connect(&loop, &platform::FrameLoop::frame, [&](double) {
        order.push_back("frame");
        if (loop.frame_count() == 1) {
            loop.call_at_frame_end(&context, [&] {
                order.push_back("end");
                loop.call_at_frame_end(&context, [&] { order.push_back("end-of-end"); });
            });
            loop.call_next_frame(&context, [&] { order.push_back("next"); });
        }
    });

    loop.advance(0.016);
    loop.advance(0.016);

    EXPECT_EQ(order, (std::vector<std::string>{"frame", "end", "end-of-end", "next", "frame"}));
}

TEST(FrameLoop, DeferredCallOfADestroyedContextIsSkipped) {
    platform::FrameLoop loop;
    bool ran = false;
    {
        QObject context;
        loop.call_next_frame(&context, [&] { ran = true; });
    }
    loop.advance(0.016);
    EXPECT_FALSE(ran);
}

TEST(FrameLoop, QtAnimationsFollowTheLoopClock) {
    platform::FrameLoop loop;
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(100.0);
    animation.setDuration(1000);
    animation.start();

    for (int i = 0; i < 30; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_NEAR(animation.currentValue().toDouble(), 50.0, 2.0);

    for (int i = 0; i < 40; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 100.0);
}

TEST(FrameLoop, AnimationTimeDoesNotDriftOverManyShortFrames) {
    platform::FrameLoop loop;
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1000.0);
    animation.setDuration(1000);
    animation.start();

    // 59 frames of 1/60 s are 983 ms: the animation must still be running.
    for (int i = 0; i < 59; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    EXPECT_NEAR(animation.currentValue().toDouble(), 983.0, 1.0);
    loop.advance(1.0 / 60.0);
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
}

TEST(FrameLoop, AnimationStartedAfterAnIdleSpellRunsFromItsStart) {
    platform::FrameLoop loop;
    QVariantAnimation first;
    first.setStartValue(0.0);
    first.setEndValue(1.0);
    first.setDuration(200);
    first.start();
    // The first animation ends, then nothing runs for two seconds.
    for (int i = 0; i < 150; ++i) {
        loop.advance(1.0 / 60.0);
    }
    ASSERT_EQ(first.state(), QAbstractAnimation::Stopped);

    QVariantAnimation second;
    second.setStartValue(0.0);
    second.setEndValue(1000.0);
    second.setDuration(1000);
    second.start();
    for (int i = 0; i < 30; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(second.state(), QAbstractAnimation::Running);
    EXPECT_NEAR(second.currentValue().toDouble(), 500.0, 20.0);
}

} // namespace

/*
 * Drives the frame loop by hand through advance(), which takes the length of a frame in seconds,
 * and checks what each step sets off: fixed updates, the frame signal, deferred calls and the
 * progress of Qt animations. Time in these tests is the time passed in, so nobody waits for a real
 * second. The later tests also call start() and check when the loop asks for frames and when it
 * idles. There a wake-up or a FrameDemand raises the rate, and one pass of Qt's event processing
 * must run the next frame.
 */
#include "platform/frame_loop.h"

#include "platform/frame_demand.h"

#include <QCoreApplication>
#include <QVariantAnimation>

#include <functional>
#include <memory>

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
    // 1/60 has no exact binary form, so sixty of them may not add up to exactly one second; no
    // step may be lost or gained through that rounding.
    EXPECT_EQ(fixed_steps, 60);

    // One long frame has to catch up: 0.5 s holds 30 steps of 1/60 s, and 60 + 30 = 90.
    loop.advance(0.5);
    EXPECT_EQ(fixed_steps, 90);
}

TEST(FrameLoop, DeferredCallsRunInFrameOrder) {
    platform::FrameLoop loop;
    QObject context;
    std::vector<std::string> order;
    QObject::connect(&loop, &platform::FrameLoop::frame, [&](double) {
        order.push_back("frame");
        // The count is already 1 inside the handler of the first frame. The second frame sees 2
        // and queues nothing, so each deferred call shows up once in the order.
        if (loop.frame_count() == 1) {
            loop.call_at_frame_end(&context, [&] {
                order.push_back("end");
                // Queued while the end-of-frame calls are running, this one must still run in the
                // same frame, ahead of the call kept for the next frame.
                loop.call_at_frame_end(&context, [&] { order.push_back("end-of-end"); });
            });
            loop.call_next_frame(&context, [&] { order.push_back("next"); });
        }
    });

    loop.advance(0.016);
    loop.advance(0.016);

    // The first advance starts with "frame"; in the second, "next" has to come before the frame
    // signal.
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "end", "end-of-end", "next", "frame"}));
}

TEST(FrameLoop, DeferredCallOfADestroyedContextIsSkipped) {
    platform::FrameLoop loop;
    bool ran = false;
    {
        // The context dies at the end of this block, before any frame has run, while ran outlives
        // it and can still be read afterwards.
        QObject context;
        loop.call_next_frame(&context, [&] { ran = true; });
    }
    loop.advance(0.016);
    EXPECT_FALSE(ran);
}

TEST(FrameLoop, QtAnimationsFollowTheLoopClock) {
    // The animation is never handed to the loop: stepping the loop must move Qt's own animation
    // clock.
    platform::FrameLoop loop;
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(100.0);
    animation.setDuration(1000);
    animation.start();

    for (int i = 0; i < 30; ++i) {
        loop.advance(1.0 / 60.0);
    }
    // 30 frames of 1/60 s are 500 ms of 1000, so half of 100. The tolerance of 2.0 stands for 20
    // ms, a little over one frame.
    EXPECT_NEAR(animation.currentValue().toDouble(), 50.0, 2.0);

    for (int i = 0; i < 40; ++i) {
        loop.advance(1.0 / 60.0);
    }
    // 70 frames make about 1167 ms, past the duration; the value must stop at the end value and
    // not run beyond it.
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 100.0);
}

TEST(FrameLoop, AnimationTimeDoesNotDriftOverManyShortFrames) {
    platform::FrameLoop loop;
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    // With 1000 units over 1000 ms, the value reads directly as elapsed milliseconds.
    animation.setEndValue(1000.0);
    animation.setDuration(1000);
    animation.start();

    // 59 frames of 1/60 s are 983 ms: the animation must still be running.
    for (int i = 0; i < 59; ++i) {
        loop.advance(1.0 / 60.0);
    }
    EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
    // Qt counts animation time in whole milliseconds. Cutting each frame to 16 ms would give 59 *
    // 16 = 944 here, and rounding each to 17 ms would give 1003 and end the animation too early.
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
    // 150 frames are 2.5 s and the animation needs only 0.2 s of them, which leaves about 2.3 s
    // with no animation running.
    ASSERT_EQ(first.state(), QAbstractAnimation::Stopped);

    QVariantAnimation second;
    second.setStartValue(0.0);
    second.setEndValue(1000.0);
    second.setDuration(1000);
    second.start();
    for (int i = 0; i < 30; ++i) {
        loop.advance(1.0 / 60.0);
    }
    // If the idle time were charged to this animation, it would jump past its 1000 ms and be
    // stopped by now.
    EXPECT_EQ(second.state(), QAbstractAnimation::Running);
    EXPECT_NEAR(second.currentValue().toDouble(), 500.0, 20.0);
}

// A started loop whose one frame needed nothing more idles; each of these
// wakes it, and its next frame runs at once.
struct WakeCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Wakes the loop; what it returns is kept alive until the check.
    std::function<std::shared_ptr<void>(platform::FrameLoop&)> poke;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const WakeCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameLoopWakes : public testing::TestWithParam<WakeCase> {};

TEST_P(FrameLoopWakes, AnIdleLoopRunsItsNextFrameAtOnce) {
    platform::FrameLoop loop;
    loop.start();
    loop.advance(1.0 / 60.0);
    // The case proves something only if the loop is idle before the poke, hence the ASSERTs.
    ASSERT_FALSE(loop.needs_frames());
    ASSERT_FALSE(loop.at_frame_rate());

    // Declared after the loop, so it is destroyed first; a demand kept here never outlives the
    // loop it was made for.
    const std::shared_ptr<void> kept = GetParam().poke(loop);
    EXPECT_TRUE(loop.at_frame_rate());
    // Read after the poke, so a frame run during the poke itself would not be counted.
    const quint64 before = loop.frame_count();
    // A single pass over the pending events has to run exactly one frame, neither none nor two.
    QCoreApplication::processEvents();
    EXPECT_EQ(loop.frame_count(), before + 1);
    loop.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Pokes, FrameLoopWakes,
    testing::Values(WakeCase{"demand",
                             [](platform::FrameLoop& loop) {
                                 auto demand = std::make_shared<platform::FrameDemand>(loop);
                                 demand->set_needed(true);
                                 // The void pointer still destroys the object as a FrameDemand,
                                 // because a shared_ptr remembers the deleter it was created with.
                                 return std::shared_ptr<void>(demand);
                             }},
                    WakeCase{"wake",
                             [](platform::FrameLoop& loop) {
                                 loop.wake();
                                 return std::shared_ptr<void>();
                             }},
                    WakeCase{"next_frame_call",
                             [](platform::FrameLoop& loop) {
                                 // The call does nothing; having it queued must be enough to wake
                                 // the loop.
                                 loop.call_next_frame(&loop, [] {});
                                 return std::shared_ptr<void>();
                             }},
                    WakeCase{"key_press",
                             [](platform::FrameLoop& loop) {
                                 // The receiver has no tie to the loop, so the loop must notice
                                 // input sent to other objects. sendEvent delivers before it
                                 // returns, which is why both objects can live on the stack.
                                 QObject target;
                                 QEvent press(QEvent::KeyPress);
                                 QCoreApplication::sendEvent(&target, &press);
                                 static_cast<void>(loop);
                                 return std::shared_ptr<void>();
                             }},
                    WakeCase{"animation",
                             [](platform::FrameLoop&) {
                                 // Returned to the test because destroying an animation ends it,
                                 // and the loop would have nothing left to run for.
                                 auto animation = std::make_shared<QVariantAnimation>();
                                 animation->setStartValue(0.0);
                                 animation->setEndValue(1.0);
                                 animation->setDuration(500);
                                 animation->start();
                                 // Qt starts its animation timer through a queued call.
                                 QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                                 // Picks up a call still queued after the first pass. The filter
                                 // leaves other posted events alone, and sendPostedEvents fires no
                                 // timers.
                                 QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                                 return std::shared_ptr<void>(animation);
                             }}),
    [](const testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST(FrameLoop, AWakeUpLastsAFewFramesAndADemandAsLongAsItIsSet) {
    platform::FrameLoop loop;
    loop.start();
    loop.wake();
    // Stops one frame short of WAKE_FRAMES: the loop must stay at frame rate up to there, and the
    // frame after this loop is the one that ends the wake-up.
    for (int i = 0; i < platform::FrameLoop::WAKE_FRAMES - 1; ++i) {
        loop.advance(1.0 / 60.0);
        EXPECT_TRUE(loop.at_frame_rate()) << i;
    }
    loop.advance(1.0 / 60.0);
    EXPECT_FALSE(loop.at_frame_rate());

    {
        // The inner block sets the demand's lifetime. It is never switched off by hand, so its
        // destructor has to withdraw it.
        platform::FrameDemand demand(loop);
        demand.set_needed(true);
        for (int i = 0; i < 10; ++i) {
            loop.advance(1.0 / 60.0);
        }
        EXPECT_TRUE(loop.at_frame_rate());
    }
    // Released with its owner.
    loop.advance(1.0 / 60.0);
    // Checked only after one more frame, the first to run without the demand.
    EXPECT_FALSE(loop.at_frame_rate());
    loop.stop();
}

TEST(FrameLoop, ALoopNotStartedIsSteppedByHandWhateverNeedsFrames) {
    platform::FrameLoop loop;
    platform::FrameDemand demand(loop);
    demand.set_needed(true);
    // Needing frames and running at frame rate are separate answers: the demand makes the first
    // true, but the second also takes a started loop.
    EXPECT_TRUE(loop.needs_frames());
    EXPECT_FALSE(loop.at_frame_rate());
    loop.advance(1.0 / 60.0);
    // The one frame counted is the one stepped by hand; the demand caused none.
    EXPECT_EQ(loop.frame_count(), 1U);
}

} // namespace

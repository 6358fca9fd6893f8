/*
 * Walks one controller through lobby, countdown, play and results, checking after each step
 * whether the music player reports playing. Each step sets the room's fields first and then calls
 * apply, which delivers the change to the controller. No frame is advanced, so the room updates
 * alone must switch the music.
 */
#include "fake_room.h"
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"
#include "recording_views.h"
#include "room/room_holder.h"
#include "room/schemas/game_state.h"
#include "sound/audio_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using room::schemas::GameStateFields;
using test_support::FakeRoom;

// The match music through the real SDL2_mixer player (dummy audio driver):
// the controller starts it once the countdown is over and stops it at the
// result table.
TEST(MatchMusicOverMixer, PlaysDuringTheMatchAndStopsAtTheResultTable) {
    platform::RandomSource random(5);
    sound::AudioSystem audio(QStringLiteral(CLIENT_SOURCE_DIR), random);
    // Without an output or a music file, the later checks for silence would pass while proving
    // nothing, so the test stops here.
    ASSERT_TRUE(audio.has_audio_output());
    ASSERT_TRUE(audio.match_music().has_music());

    auto room = std::make_shared<FakeRoom>();
    room::RoomHolder holder;
    holder.room = room;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    // Declared last, so it is destroyed before the audio, room, loop, clock and views it was
    // given.
    match::MatchController controller(holder, nullptr, &audio.match_music(), loop, clock, map, ui);
    // The wiring the program makes: cues go to the sound effects.
    QObject::connect(&controller, &match::MatchController::cue_raised,
                     [&audio](const QString& category) {
                         audio.sound_effects().play_random_from_dir(category);
                     });
    controller.start();
    EXPECT_FALSE(audio.match_music().is_playing());

    // The phase alone is not enough: with 2 seconds left, the music must stay off.
    room->set_field(GameStateFields::phase, FakeRoom::text(QStringLiteral("playing")));
    room->set_field(GameStateFields::countdownRemainingSec, FakeRoom::number(2.0));
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_FALSE(audio.match_music().is_playing());

    room->set_field(GameStateFields::countdownRemainingSec, FakeRoom::number(0.0));
    room->apply({QStringLiteral("countdownRemainingSec:replace")});
    EXPECT_TRUE(audio.match_music().is_playing());

    // The countdown stays at 0, so only the phase can stop the music.
    room->set_field(GameStateFields::phase, FakeRoom::text(QStringLiteral("finished")));
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_FALSE(audio.match_music().is_playing());
}

} // namespace

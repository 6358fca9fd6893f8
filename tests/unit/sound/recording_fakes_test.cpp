/*
 * Pins down how the recording music player behaves: an end of playback reaches the handler only
 * from the playing state, and a play request is recorded even when there is no music to start.
 */
#include "sound_testing/recording_music_player.h"

#include <gtest/gtest.h>

namespace {

using sound_testing::RecordingMusicPlayer;

TEST(RecordingMusicPlayer, FinishingPlaybackRaisesTheEventOnlyWhilePlaying) {
    RecordingMusicPlayer music;
    int finished = 0;
    music.set_finished_handler([&] { ++finished; });
    music.finish_playback();
    EXPECT_EQ(finished, 0) << "nothing plays yet";

    music.play();
    EXPECT_TRUE(music.is_playing());
    music.finish_playback();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(finished, 1);

    music.play();
    music.stop();
    // Playback was stopped, so the count must stay at 1. Calls to finish_playback leave no entry
    // in the recorded list either.
    music.finish_playback();
    EXPECT_EQ(finished, 1) << "a stop is not an end of playback";
    EXPECT_EQ(music.calls(), (QStringList{"play", "play", "stop"}));
    EXPECT_EQ(music.handler_set_count(), 1);
}

TEST(RecordingMusicPlayer, WithoutMusicNothingPlays) {
    RecordingMusicPlayer music(false);
    EXPECT_FALSE(music.has_music());
    music.play();
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(music.play_count(), 1);
}

} // namespace

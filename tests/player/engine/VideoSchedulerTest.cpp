#include "player/engine/PlayerController.h"
#include "player/engine/StreamDecoder.h"
#include "player/engine/VideoScheduler.h"
#include "platform/foundation/Clock.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaFixtures.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

using namespace lumora;
using namespace lumora::test;

namespace {

// Records the pts of every picture drawn.
struct DrawLog {
    std::vector<int64_t> drawn;
    static void draw(void* self, const DecodedFrame* picture) { static_cast<DrawLog*>(self)->drawn.push_back(picture->pts); }
};

// A scheduler over a video decoder that the test feeds by hand, on a clock the test sets.
struct HandFedVideo : testing::Test {
    AVFormatContext* input = nullptr;
    StreamDecoder* decoder = nullptr;
    VideoScheduler* scheduler = nullptr;
    DrawLog log;
    int64_t clock = 0;
    int ends = 0;

    void SetUp() override
    {
        ASSERT_EQ(avformat_open_input(&input, mediaFixture("bars.mp4").c_str(), nullptr, nullptr), 0);
        decoder = stream_decoder_open(input, 0, nullptr, 0, 0);
        ASSERT_NE(decoder, nullptr);
        scheduler = video_scheduler_create([](void* self) { ++static_cast<HandFedVideo*>(self)->ends; },
                                           [](void* self) { return static_cast<HandFedVideo*>(self)->clock; }, this);
        video_scheduler_set_output(scheduler, DrawLog::draw, &log);
    }
    void TearDown() override
    {
        video_scheduler_destroy(scheduler);
        stream_decoder_close(decoder);
        avformat_close_input(&input);
    }
    void feed(std::initializer_list<int64_t> times)
    {
        for (int64_t pts : times) {
            auto* picture = static_cast<DecodedFrame*>(std::calloc(1, sizeof(DecodedFrame)));
            picture->pts = pts;
            stream_decoder_push(decoder, picture);
        }
    }
    void tickAt(int64_t ms)
    {
        clock = ms;
        video_scheduler_tick(scheduler);
    }
};

} // namespace

TEST_F(HandFedVideo, WithoutADecoderNothingIsDrawn)
{
    feed({0});
    tickAt(0);
    EXPECT_TRUE(log.drawn.empty());
}

TEST_F(HandFedVideo, LatePicturesAreDroppedSoVideoKeepsUpWithTheClock)
{
    video_scheduler_set_decoder(scheduler, decoder);
    feed({0, 40, 80, 120, 160, 200});
    tickAt(0);
    tickAt(130); // 40 and 80 are late: 120 is the one due
    tickAt(140); // 120 is past: the next one comes
    EXPECT_EQ(log.drawn, (std::vector<int64_t>{0, 120, 160}));
}

TEST_F(HandFedVideo, AfterTheEndTheLastPictureStaysAndTheEndIsReportedOnce)
{
    video_scheduler_set_decoder(scheduler, decoder);
    feed({0, 40});
    stream_decoder_set_eof(decoder, 1);
    tickAt(0);
    tickAt(50);
    tickAt(100);
    tickAt(150);
    EXPECT_EQ(log.drawn, (std::vector<int64_t>{0, 40, 40, 40}));
    EXPECT_EQ(ends, 1);
}

TEST_F(HandFedVideo, AnEndMarkedRightAfterTheLastPictureNeverHidesIt)
{
    // The read thread queues its last picture and marks the end at once, while the drawing side
    // pops: the end must never be seen before that picture.
    for (int64_t round = 0; round < 200; ++round) {
        stream_decoder_flush(decoder); // as a seek starts reading again
        stream_decoder_set_eof(decoder, 0);
        std::thread reader([&] {
            feed({round});
            stream_decoder_set_eof(decoder, 1);
        });
        int64_t last = -1;
        int32_t state = 0;
        while (state != BUFFER_ENDED) {
            if (DecodedFrame* picture = stream_decoder_pop_video(decoder, &state)) {
                last = picture->pts;
                stream_decoder_free_frame(picture);
            }
        }
        reader.join();
        ASSERT_EQ(last, round);
    }
}

TEST(PlayerController, VideoWithoutAudioPlaysOnItsOwnClockToTheEnd)
{
    TestPlayer player;
    DrawLog log;
    player_controller_build_video(player.controller);
    player_controller_set_video_output(player.controller, DrawLog::draw, &log);
    ASSERT_TRUE(player.play(mediaFixture("bars.mp4")));
    ASSERT_TRUE(waitForStatus(player.controller, PLAYER_STATUS_PLAYING));
    // Render ticks of 50 ms on the manual clock, until the video has ended (pictures the read
    // thread has not decoded in time are late and skipped, but the last one is shown).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.log.has(PLAYER_EVENT_STOPPED) && std::chrono::steady_clock::now() < deadline) {
        player_controller_render(player.controller);
        Clock::advanceManual(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(player.log.has(PLAYER_EVENT_STOPPED));
    EXPECT_FALSE(player.log.has(PLAYER_EVENT_ERROR));
    ASSERT_FALSE(log.drawn.empty());
    EXPECT_EQ(log.drawn.front(), 0);
    EXPECT_EQ(log.drawn.back(), 1960);
}

#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/engine/StreamDecoder.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace lumora::test;

namespace {

// A file opened down to its decoders, with the read thread running.
struct OpenInput {
    MediaSource* source = nullptr;
    Demuxer* demuxer = nullptr;
    AudioFormat format{};
    int error = 0;

    OpenInput(const std::string& name, AudioFormat requested)
        : format(requested)
    {
        demuxer_init();
        source = media_source_open(mediaFixture(name).c_str(), nullptr);
        if (source && media_source_get_io(source) == 0)
            demuxer = demuxer_open(source, &format, DEMUXER_PLAY, &error);
    }
    ~OpenInput()
    {
        demuxer_close(demuxer);
        media_source_close(source);
    }
};

struct FormatCase {
    const char* fixture;
    AudioFormat requested;
    int rate, channels;
    int64_t sampleFrames; // the whole 1 s input, in the output rate
};

// Names each case by its fixture, so test names stay readable and the same from run to run.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.fixture;
}

class AudioOutputFormat : public testing::TestWithParam<FormatCase> {};

} // namespace

TEST_P(AudioOutputFormat, ResolvesTheFormatAndDeliversEverySample)
{
    const FormatCase& c = GetParam();
    OpenInput input(c.fixture, c.requested);
    ASSERT_NE(input.demuxer, nullptr) << input.error;
    EXPECT_EQ(input.format.sample_rate, c.rate);
    EXPECT_EQ(input.format.channels, c.channels);
    EXPECT_EQ(input.format.sample_format, 1);

    int64_t bytes = 0;
    int64_t lastPts = -1, lastEnd = 0;
    bool ordered = true;
    for (DecodedFrame* frame : popAll(demuxer_audio_decoder(input.demuxer))) {
        bytes += frame->size;
        ordered = ordered && frame->pts >= lastPts;
        lastPts = frame->pts;
        lastEnd = frame->pts + frame->size / (c.channels * 2) * 1000 / c.rate;
        std::free(frame);
    }
    EXPECT_TRUE(ordered);
    // Up-sampled output needs room beyond the input's sample count, and the resampler's tail
    // only comes out when it is flushed at the end: both show as missing samples here.
    EXPECT_NEAR(double(bytes / (c.channels * 2)), double(c.sampleFrames), 2.0);
    EXPECT_NEAR(double(lastEnd), 1000, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, AudioOutputFormat,
    testing::Values(FormatCase{"tone96k.wav", {-1, -1, 1, 0}, 48000, 1, 48000},
                    FormatCase{"tone8k.wav", {-1, -1, 1, 0}, 8000, 1, 8000},
                    FormatCase{"surround.wav", {-1, -1, 1, 0}, 48000, 2, 48000},
                    FormatCase{"tone22k.wav", {44100, 2, 1, 0}, 44100, 2, 44100}));

// Whether the decoder's rows carry padding (320 wide) or not (256 wide), pictures come out as
// packed planes that outlive the decoder.
TEST(StreamDecoder, PicturesComeOutAsPacked420PlanesOfTheStreamSize)
{
    struct Case {
        const char* fixture;
        int width, height;
    };
    for (const Case c : {Case{"bars.mp4", 320, 240}, Case{"bars256.mp4", 256, 192}}) {
        SCOPED_TRACE(c.fixture);
        std::vector<DecodedFrame*> frames;
        {
            OpenInput input(c.fixture, {-1, -1, 1, 0});
            ASSERT_NE(input.demuxer, nullptr) << input.error;
            EXPECT_EQ(demuxer_audio_decoder(input.demuxer), nullptr);
            EXPECT_EQ(demuxer_video_width(input.demuxer), c.width);
            EXPECT_EQ(demuxer_video_height(input.demuxer), c.height);
            EXPECT_NEAR(double(demuxer_duration_ms(input.demuxer)), 2000, 10);
            frames = popAll(demuxer_video_decoder(input.demuxer));
        }
        ASSERT_EQ(frames.size(), 50u);
        EXPECT_EQ(frames[0]->key, 1);
        EXPECT_EQ(frames[0]->pts, 0);
        EXPECT_EQ(frames[49]->pts, 1960);
        // The first bar of the test pattern is 75% grey: Y near 180, no colour; the last of the
        // top band is blue: U high, V low. Read at mid-height, so a row stride would show.
        const DecodedFrame* first = frames[0];
        const int w = c.width, h = c.height;
        EXPECT_EQ(first->size, w);
        EXPECT_EQ(first->height, h);
        EXPECT_NEAR(first->y[h / 2 * w + 5], 180, 12);
        EXPECT_NEAR(first->u[h / 4 * (w / 2) + 2], 128, 6);
        EXPECT_NEAR(first->v[h / 4 * (w / 2) + 2], 128, 6);
        EXPECT_GT(first->u[h / 4 * (w / 2) + w / 2 - 3], 180);
        EXPECT_LT(first->v[h / 4 * (w / 2) + w / 2 - 3], 140);
        for (DecodedFrame* frame : frames)
            stream_decoder_free_frame(frame);
    }
}

TEST(StreamDecoder, AfterVideoIsSwitchedOnPicturesResumeAtTheNextKeyPacket)
{
    AVFormatContext* input = nullptr;
    ASSERT_EQ(avformat_open_input(&input, mediaFixture("av.mp4").c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    StreamDecoder* decoder = stream_decoder_open(input, video, nullptr, 0, 0);
    ASSERT_NE(decoder, nullptr);

    stream_decoder_wait_key_frame(decoder);
    AVPacket* packet = av_packet_alloc();
    int videoPackets = 0;
    while (videoPackets < 30 && av_read_frame(input, packet) >= 0) {
        // The first (key) packet went by while video was off.
        if (packet->stream_index == video && videoPackets++ > 0)
            stream_decoder_decode_video(decoder, packet);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    stream_decoder_drain(decoder);

    std::vector<int64_t> times;
    for (DecodedFrame* frame : popAll(decoder)) {
        times.push_back(frame->pts);
        stream_decoder_free_frame(frame);
    }
    // Key frames every 25 pictures at 25 per second: the next one is at 1 s.
    EXPECT_EQ(times, (std::vector<int64_t>{1000, 1040, 1080, 1120, 1160}));
    stream_decoder_close(decoder);
    avformat_close_input(&input);
}

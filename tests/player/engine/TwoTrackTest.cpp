#include "player/effects/AudioEffect.h"
#include "player/engine/AudioRenderer.h"
#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/engine/StreamDecoder.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaFixtures.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumora::test;

namespace {

constexpr double kSong = 440, kVoice = 880;

void append(Pcm& pcm, const DecodedFrame* frame)
{
    const auto* samples = reinterpret_cast<const int16_t*>(frame->data);
    pcm.samples.insert(pcm.samples.end(), samples, samples + frame->size / 2);
}

// A two-track file read by hand, as the demuxer's read thread does: the first stream's packets
// go to the decoder's main track, the second's to its second track, and the decoder is drained
// at the end.
struct Duet {
    AVFormatContext* input = nullptr;
    StreamDecoder* decoder = nullptr;
    AudioFormat format{-1, -1, 1, 0};

    explicit Duet(const char* fixture = "duet.m4a")
    {
        if (avformat_open_input(&input, mediaFixture(fixture).c_str(), nullptr, nullptr) == 0 &&
            avformat_find_stream_info(input, nullptr) >= 0)
            decoder = stream_decoder_open(input, 0, &format, 0, 0);
        if (stream_decoder_open_second(decoder, input, 1) != 0)
            ADD_FAILURE() << "the voice track did not open";
    }
    ~Duet()
    {
        stream_decoder_close(decoder);
        avformat_close_input(&input);
    }
    // Decodes the whole file; with `pop`, every frame queued is taken out as it comes (else
    // the frames stay queued for a consumer).
    Pcm decode(bool pop = true)
    {
        Pcm pcm{format.sample_rate, format.channels, {}};
        auto take = [&] {
            int32_t state = 0;
            while (DecodedFrame* frame = pop ? stream_decoder_pop(decoder, &state) : nullptr) {
                append(pcm, frame);
                std::free(frame);
            }
        };
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == 0)
                EXPECT_EQ(stream_decoder_decode_audio(decoder, packet), 0);
            else
                EXPECT_EQ(stream_decoder_decode_second(decoder, packet), 0);
            av_packet_unref(packet);
            take();
        }
        av_packet_free(&packet);
        stream_decoder_drain(decoder);
        take();
        return pcm;
    }
};

double amplitude(const Pcm& pcm, double hertz)
{
    return toneAmplitude(pcm, hertz, 0.2, 1.8);
}

} // namespace

// One track's frame spans two of the other's (another rate and frame size), and either track
// may be read ahead: each main frame is mixed with its own stretch of the second track, and no
// frame of either is lost.
TEST(TwoTrackDecoder, EveryMainFrameIsMixedWithItsStretchOfTheSecondTrack)
{
    struct Case {
        const char* fixture;
        int rate, channels;
        double mainHertz, secondHertz;
    };
    for (const Case c :
         {Case{"duet.m4a", 44100, 2, kSong, kVoice}, Case{"duet-voice-first.m4a", 22050, 1, kVoice, kSong}}) {
        Duet duet(c.fixture);
        ASSERT_TRUE(stream_decoder_has_second(duet.decoder));
        const Pcm pcm = duet.decode();
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_NEAR(double(pcm.samples.size()) / pcm.channels / pcm.rate, 2.0, 0.05) << c.fixture;

        const double main = amplitude(pcm, c.mainHertz), second = amplitude(pcm, c.secondHertz);
        EXPECT_GT(main, 2000) << c.fixture;
        EXPECT_GT(second, 2000) << c.fixture;
        for (double from = 0.2; from < 1.8; from += 0.1) {
            EXPECT_NEAR(toneAmplitude(pcm, c.mainHertz, from, from + 0.1), main, main * 0.1) << c.fixture << from;
            EXPECT_NEAR(toneAmplitude(pcm, c.secondHertz, from, from + 0.1), second, second * 0.1)
                << c.fixture << from;
        }
    }
}

// The song goes on alone, whole, once the voice has ended.
TEST(TwoTrackDecoder, ASongOutlastingItsVoiceIsPlayedToTheEnd)
{
    const Pcm pcm = Duet("duet-short-voice.m4a").decode();
    EXPECT_NEAR(double(pcm.samples.size()) / pcm.channels / pcm.rate, 2.0, 0.05);
    EXPECT_GT(toneAmplitude(pcm, kVoice, 0.2, 0.8), 2000);
    EXPECT_LT(toneAmplitude(pcm, kVoice, 1.2, 1.8), 100);
    for (double from = 0.2; from < 1.8; from += 0.1)
        EXPECT_GT(toneAmplitude(pcm, kSong, from, from + 0.1), 2000) << from;
}

TEST(TwoTrackDecoder, EachTrackPlaysAtItsVolume)
{
    const Pcm unit = Duet().decode();
    const double song = amplitude(unit, kSong), voice = amplitude(unit, kVoice);
    struct Case {
        float songVolume, voiceVolume;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{0.5f, 2}}) {
        Duet duet;
        stream_decoder_set_main_volume(duet.decoder, c.songVolume);
        stream_decoder_set_second_volume(duet.decoder, c.voiceVolume);
        const Pcm pcm = duet.decode();
        EXPECT_NEAR(amplitude(pcm, kSong), song * c.songVolume, song * 0.05) << c.songVolume;
        EXPECT_NEAR(amplitude(pcm, kVoice), voice * c.voiceVolume, voice * 0.05) << c.voiceVolume;
    }
}

TEST(TwoTrackDecoder, AnEffectChangesOnlyItsOwnTrack)
{
    Duet duet;
    AudioEffect* octaveUp = stream_decoder_add_second_effect(duet.decoder, AUDIO_EFFECT_VOICE_PITCH_TEMPO);
    ASSERT_NE(octaveUp, nullptr);
    ASSERT_EQ(audio_effect_set(octaveUp, EffectParams{{4, 4, 0, 12}}), 0);
    // Four more idle slots fill the chain; a sixth has no place.
    for (int i = 1; i < 5; ++i) {
        AudioEffect* idle = stream_decoder_add_second_effect(duet.decoder, AUDIO_EFFECT_REVERB);
        ASSERT_NE(idle, nullptr);
        audio_effect_enable(idle, 0);
    }
    EXPECT_EQ(stream_decoder_add_second_effect(duet.decoder, AUDIO_EFFECT_REVERB), nullptr);
    const Pcm pcm = duet.decode();
    EXPECT_GT(amplitude(pcm, kSong), 2000);
    EXPECT_GT(amplitude(pcm, 2 * kVoice), 1000);
    EXPECT_LT(amplitude(pcm, kVoice), 200);
}

// Whichever of the first two streams the input marks as its best, the first plays and the
// second is mixed in; a video in front of the audio leaves a single track.
TEST(TwoTrackDemuxer, TheFirstTwoAudioStreamsPlayAsOne)
{
    struct Case {
        const char* fixture;
        bool twoTracks;
        int rate, channels;
        double mainHertz, secondHertz;
    };
    const Case cases[] = {
        {"duet.m4a", true, 44100, 2, kSong, kVoice},
        {"duet-voice-first.m4a", true, 22050, 1, kVoice, kSong},
        {"av.mp4", false, 44100, 2, kSong, 0},
    };
    demuxer_init();
    for (const Case& c : cases) {
        MediaSource* source = media_source_open(mediaFixture(c.fixture).c_str(), nullptr);
        ASSERT_EQ(media_source_get_io(source), 0) << c.fixture;
        AudioFormat format{-1, -1, 1, 0};
        int error = 0;
        Demuxer* demuxer = demuxer_open(source, &format, DEMUXER_PLAY, &error);
        ASSERT_NE(demuxer, nullptr) << c.fixture << " " << error;
        StreamDecoder* audio = demuxer_audio_decoder(demuxer);
        EXPECT_EQ(stream_decoder_has_second(audio), c.twoTracks) << c.fixture;
        Pcm pcm{format.sample_rate, format.channels, {}};
        for (DecodedFrame* frame : popAll(audio)) {
            append(pcm, frame);
            std::free(frame);
        }
        EXPECT_EQ(pcm.rate, c.rate) << c.fixture;
        EXPECT_EQ(pcm.channels, c.channels) << c.fixture;
        EXPECT_GT(amplitude(pcm, c.mainHertz), 1000) << c.fixture;
        if (c.secondHertz > 0) {
            EXPECT_GT(amplitude(pcm, c.secondHertz), 1000) << c.fixture;
        }
        demuxer_close(demuxer);
        media_source_close(source);
    }
}

// The player's volume is the song's and the record volume the voice's: both are set on the
// renderer, which hands them to the decoder that mixes.
TEST(TwoTrackRenderer, TheGainIsTheSongsVolumeAndTheSecondVolumeTheVoices)
{
    struct Case {
        float gain, secondVolume;
        bool songHeard, voiceHeard;
    };
    for (const Case c : {Case{0, 1, false, true}, Case{1, 0, true, false}}) {
        Duet duet;
        AudioRenderer* renderer = audio_renderer_create(duet.decoder, nullptr, nullptr, nullptr);
        audio_renderer_set_gain(renderer, c.gain);
        audio_renderer_set_second_volume(renderer, c.secondVolume);
        EXPECT_NE(audio_renderer_add_effect(renderer, AUDIO_EFFECT_EQUALIZER), nullptr);
        EXPECT_NE(audio_renderer_add_second_effect(renderer, AUDIO_EFFECT_REVERB), nullptr);
        duet.decode(false);
        Pcm pcm{duet.format.sample_rate, duet.format.channels, std::vector<int16_t>(size_t(2 * 44100 * 2))};
        audio_renderer_pull(renderer, reinterpret_cast<uint8_t*>(pcm.samples.data()), int32_t(pcm.samples.size() * 2));
        EXPECT_EQ(amplitude(pcm, kSong) > 1000, c.songHeard) << c.gain;
        EXPECT_EQ(amplitude(pcm, kVoice) > 1000, c.voiceHeard) << c.secondVolume;
        audio_renderer_destroy(renderer);
    }
}

// The whole way: read thread, mix, audio queue thread, into the sound file.
TEST(TwoTrackPlayer, PlaysTheSongWithTheVoiceMixedIn)
{
    TestPlayer player;
    ASSERT_TRUE(player.playToEnd(mediaFixture("duet.m4a")));
    const Pcm pcm = withoutSilentRuns(readWav(player.wav));
    EXPECT_NEAR(measureTone(pcm).seconds, 2.0, 0.05);
    EXPECT_GT(amplitude(pcm, kSong), 2000);
    EXPECT_GT(amplitude(pcm, kVoice), 2000);
}

// Decoding cost of a song with its voice track: the song alone, and both tracks decoded and
// mixed (with a voice effect in the second chain), as a multiple of real time on one core.
#include "bench/player/BenchMedia.h"
#include "player/effects/AudioEffect.h"
#include "player/engine/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr double kSeconds = 10;

// Reads and decodes the whole file, popping frames as they are queued.
void decodeOnce(const std::string& path, bool twoTracks, benchmark::State& state)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) != 0 ||
        avformat_find_stream_info(input, nullptr) < 0) {
        state.SkipWithError("cannot open the duet");
        return;
    }
    AudioFormat format{-1, -1, 1, 0};
    StreamDecoder* decoder = stream_decoder_open(input, 0, &format, 0, 0);
    if (twoTracks && stream_decoder_open_second(decoder, input, 1) == 0)
        stream_decoder_add_second_effect(decoder, AUDIO_EFFECT_REVERB);
    AVPacket* packet = av_packet_alloc();
    int32_t bufferState = 0;
    auto popAll = [&] {
        while (DecodedFrame* frame = stream_decoder_pop(decoder, &bufferState))
            std::free(frame);
    };
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == 0)
            stream_decoder_decode_audio(decoder, packet);
        else if (twoTracks)
            stream_decoder_decode_second(decoder, packet);
        av_packet_unref(packet);
        popAll();
    }
    stream_decoder_drain(decoder);
    popAll();
    av_packet_free(&packet);
    stream_decoder_close(decoder);
    avformat_close_input(&input);
}

void BM_DecodeDuet(benchmark::State& state)
{
    const std::string path = benchDuet(int(kSeconds));
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the duet");
        return;
    }
    for (auto _ : state)
        decodeOnce(path, state.range(0) != 0, state);
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DecodeDuet)->ArgName("two_tracks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

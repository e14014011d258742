// CPU time of the engine's demux, decode and queue path on a minute of 720p30 video with
// sound, read as fast as the frames are taken (no audio device, no drawing), beside the ffmpeg
// command decoding the same file into its null output with the same decoder thread count, in
// the same run. The counter `ratio` is the engine's CPU time over ffmpeg's.
#include "bench/player/BenchMedia.h"
#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/engine/StreamDecoder.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr int kSeconds = 60;
// The engine's decoders use FFmpeg's default: one thread each.
constexpr const char* kDecoderThreads = "1";

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuSeconds(const rusage& usage)
{
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Takes (and releases) every frame of `decoder` queued so far; false once it has reported its
// end.
bool drain(StreamDecoder* decoder, void (*release)(void*), bool* took)
{
    if (!decoder)
        return false;
    int32_t state = 0;
    while (DecodedFrame* frame = stream_decoder_pop(decoder, &state)) {
        release(frame);
        *took = true;
    }
    return state != BUFFER_ENDED;
}

// The whole file through the engine; the CPU seconds the process spent, or a negative value
// when it could not be read.
double engineCpuSeconds(const std::string& path)
{
    const double before = processCpuSeconds();
    MediaSource* source = media_source_open(path.c_str(), nullptr);
    int error = 0;
    AudioFormat format{-1, -1, 1, 0};
    Demuxer* demuxer = source && media_source_get_io(source) == 0
                           ? demuxer_open(source, &format, DEMUXER_CONVERT, &error)
                           : nullptr;
    if (!demuxer) {
        media_source_close(source);
        return -1;
    }
    StreamDecoder* audio = demuxer_audio_decoder(demuxer);
    StreamDecoder* video = demuxer_video_decoder(demuxer);
    for (bool running = true; running;) {
        bool took = false;
        const bool audioRuns = drain(audio, std::free, &took);
        const bool videoRuns = drain(video, stream_decoder_free_frame, &took);
        running = audioRuns || videoRuns;
        // The video queue holds 64 pictures, so a wait of a few ms loses nothing and costs
        // the measurement far less than frequent wake-ups would.
        if (running && !took)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    demuxer_close(demuxer);
    media_source_close(source);
    return processCpuSeconds() - before;
}

// `ffmpeg -threads N -i FILE -f null -` as a child process; its CPU seconds, or a negative
// value when it failed.
double ffmpegCpuSeconds(const std::string& path)
{
    const char* argv[] = {"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", kDecoderThreads, "-i",
                          path.c_str(), "-f", "null", "-", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return cpuSeconds(usage);
}

void BM_Engine720pCpuBesideFfmpeg(benchmark::State& state)
{
    const std::string path = bench720p(kSeconds);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the 720p file");
        return;
    }
    double engine = 0, ffmpeg = 0;
    for (auto _ : state) {
        const double e = engineCpuSeconds(path);
        const double f = ffmpegCpuSeconds(path);
        if (e < 0 || f < 0) {
            state.SkipWithError(e < 0 ? "the engine could not read the file" : "ffmpeg failed");
            return;
        }
        engine += e;
        ffmpeg += f;
        state.SetIterationTime(e);
    }
    const double n = double(state.iterations());
    state.counters["engine_cpu_s"] = engine / n;
    state.counters["ffmpeg_cpu_s"] = ffmpeg / n;
    state.counters["ratio"] = engine / ffmpeg;
}

} // namespace

BENCHMARK(BM_Engine720pCpuBesideFfmpeg)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

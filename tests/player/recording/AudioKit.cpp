/*
 * Makes known sound and measures what became of it. Tones are generated as 16-bit stereo and
 * written as WAV files; a finished file is decoded with FFmpeg into the first channel of each
 * audio stream, and those floats are measured for the strength of one tone or for pitch. TapLog
 * instead gathers samples handed to a callback.
 */
#include "tests/player/recording/AudioKit.h"

#include "tests/testkit/ToneAmplitude.h"

#include <algorithm>
#include <cmath>
#include <fstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lumora::test {

// `user` must point to a TapLog. The size is in bytes, so 4096 adds 2048 samples, and the same
// byte count is returned.
int32_t TapLog::tap(void* user, const void* samples, int32_t bytes)
{
    auto* self = static_cast<TapLog*>(user);
    std::lock_guard lock(self->mutex);
    const auto* s = static_cast<const int16_t*>(samples);
    self->samples.insert(self->samples.end(), s, s + bytes / 2);
    return bytes;
}

std::vector<int16_t> stereoTone(double hz, double seconds, int rate, int16_t amplitude)
{
    const size_t frames = size_t(seconds * rate);
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = int16_t(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    return samples;
}

void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels)
{
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes as they lie in memory, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // Size of what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data header,
    // then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

std::vector<DecodedStream> decodeFile(const std::string& path)
{
    std::vector<DecodedStream> result;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return result;
    avformat_find_stream_info(input, nullptr);
    std::vector<AVCodecContext*> decoders(input->nb_streams, nullptr);
    // Maps a container stream to its place in `result`. Streams that aren't decoded keep -1 and a
    // null decoder, so with video at 0 and audio at 1, slot[1] is 0.
    std::vector<int> slot(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* par = input->streams[i]->codecpar;
        const AVCodec* codec = par->codec_type == AVMEDIA_TYPE_AUDIO ? avcodec_find_decoder(par->codec_id) : nullptr;
        if (!codec)
            continue;
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], par);
        avcodec_open2(decoders[i], codec, nullptr);
        slot[i] = int(result.size());
        result.push_back({par->sample_rate, par->ch_layout.nb_channels, avcodec_get_name(par->codec_id), {}});
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](unsigned index) {
        while (avcodec_receive_frame(decoders[index], frame) >= 0) {
            auto& left = result[size_t(slot[index])].left;
            for (int s = 0; s < frame->nb_samples; ++s) {
                // Planar float has the first channel alone in data[0]; 16-bit samples are
                // interleaved, so they need the channel stride, and dividing by 32768 brings them
                // to the same range.
                switch (frame->format) {
                case AV_SAMPLE_FMT_FLTP: left.push_back(reinterpret_cast<float*>(frame->data[0])[s]); break;
                case AV_SAMPLE_FMT_S16:
                    left.push_back(reinterpret_cast<int16_t*>(frame->data[0])[s * frame->ch_layout.nb_channels] / 32768.0f);
                    break;
                default: break;
                }
            }
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        const unsigned index = unsigned(packet->stream_index);
        if (decoders[index] && avcodec_send_packet(decoders[index], packet) >= 0)
            drain(index);
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < decoders.size(); ++i)
        if (decoders[i]) {
            // A null packet makes the decoder give up its delayed last frames, without which the
            // stream would come out short.
            avcodec_send_packet(decoders[i], nullptr);
            drain(i);
            avcodec_free_context(&decoders[i]);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&input);
    return result;
}

double toneAmplitude(const DecodedStream& stream, double hz, double fromSeconds, double toSeconds)
{
    const size_t frames = stream.left.size();
    // Both ends are cut to the stream, so a window past the end is empty. From 0.2 to 0.8 s at
    // 44100 Hz is samples 8820 to 35280.
    const size_t from = std::min(frames, size_t(fromSeconds * stream.rate));
    const size_t to = std::clamp(size_t(toSeconds * stream.rate), from, frames);
    return toneAmplitude(stream.left.data() + from, to - from, 1, stream.rate, hz);
}

double dominantHz(const DecodedStream& stream)
{
    // Left out at both ends, where an encoder's lead-in and padding would disturb the count. Fewer
    // than 8192 samples give 0.
    const size_t skip = 4096;
    if (stream.left.size() < skip * 2 || !stream.rate)
        return 0;
    size_t crossings = 0;
    for (size_t i = skip + 1; i < stream.left.size() - skip; ++i)
        if ((stream.left[i - 1] < 0) != (stream.left[i] < 0))
            ++crossings;
    const double seconds = double(stream.left.size() - 2 * skip) / stream.rate;
    // A sine crosses zero twice a cycle. Two seconds at 44100 Hz leave 80008 samples, or 1.814 s,
    // in which 440 Hz makes about 1596 crossings.
    return crossings / 2.0 / seconds;
}

} // namespace lumora::test

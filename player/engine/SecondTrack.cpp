// The second audio track of a two-track input (a song and its voice track). Its frames are
// decoded into the main track's output format and mixed into the main track's frames before
// they are queued. The two tracks' frames rarely line up (other frame sizes, other rates, one
// track's packets read ahead of the other's), so main frames wait in a short queue and the
// second track's samples in a buffer, and every main frame is mixed with exactly its own
// length of the second track: no frame of either track is dropped.
#include "player/effects/TwoTrackMix.h"
#include "player/engine/StreamDecoderPrivate.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

struct SecondTrack {
    explicit SecondTrack(const AudioFormat& format) : mix(format.sample_rate, format.channels) {}

    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    PcmConverter pcm;
    TwoTrackMix mix;
    std::deque<DecodedFrame*> held; // main frames waiting for the second track's samples
    int64_t held_bytes = 0;
    std::vector<int16_t> pending; // the second track's samples not mixed yet
};

namespace {

// How far one track may run ahead of the other: one second of output. Beyond it, main frames
// go out unmixed (the second track ended early or lags), or the second track's oldest samples
// go (the main track ended early).
int64_t lead_limit_bytes(const StreamDecoder* decoder)
{
    return int64_t(decoder->format.sample_rate) * decoder->format.channels * 2;
}

void push_oldest(StreamDecoder* decoder)
{
    SecondTrack& track = *decoder->second;
    DecodedFrame* frame = track.held.front();
    track.held.pop_front();
    track.held_bytes -= frame->size;
    stream_decoder_push(decoder, frame);
}

void mix_oldest(StreamDecoder* decoder)
{
    SecondTrack& track = *decoder->second;
    DecodedFrame* frame = track.held.front();
    const size_t samples = size_t(frame->size) / 2;
    track.mix.mix(reinterpret_cast<int16_t*>(frame->data), frame->size, track.pending.data(), frame->size);
    track.pending.erase(track.pending.begin(), track.pending.begin() + ptrdiff_t(samples));
    push_oldest(decoder);
}

void mix_what_pairs(StreamDecoder* decoder)
{
    SecondTrack& track = *decoder->second;
    while (!track.held.empty() && track.pending.size() >= size_t(track.held.front()->size) / 2)
        mix_oldest(decoder);
    const int64_t limit = lead_limit_bytes(decoder);
    while (track.held_bytes > limit)
        push_oldest(decoder);
    const size_t kept = size_t(limit / 2);
    if (track.pending.size() > kept)
        track.pending.erase(track.pending.begin(), track.pending.end() - ptrdiff_t(kept));
}

void take_second_samples(StreamDecoder* decoder, DecodedFrame* frame)
{
    if (!frame)
        return;
    const auto* samples = reinterpret_cast<const int16_t*>(frame->data);
    decoder->second->pending.insert(decoder->second->pending.end(), samples, samples + frame->size / 2);
    std::free(frame);
    mix_what_pairs(decoder);
}

int take_second_frame(StreamDecoder* decoder, const AVFrame* in)
{
    DecodedFrame* frame = nullptr;
    const int ret = pcm_converter_convert(&decoder->second->pcm, decoder->format, in, 0, &frame);
    take_second_samples(decoder, frame);
    return ret;
}

void release_held(SecondTrack& track)
{
    for (DecodedFrame* frame : track.held)
        std::free(frame);
    track.held.clear();
    track.held_bytes = 0;
    track.pending.clear();
}

} // namespace

int stream_decoder_open_second(StreamDecoder* decoder, AVFormatContext* input, int index)
{
    // The mix and its effects work on 16-bit samples.
    if (!decoder || decoder->second || !input || index < 0 || unsigned(index) >= input->nb_streams ||
        decoder->codec->codec_type != AVMEDIA_TYPE_AUDIO || decoder->format.sample_format != AV_SAMPLE_FMT_S16)
        return -1;
    const AVStream* stream = input->streams[index];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return -1;
    auto* track = new SecondTrack(decoder->format);
    track->codec = stream_codec_open(stream);
    track->picture = av_frame_alloc();
    decoder->second = track;
    if (!track->codec || !track->picture) {
        second_track_close(decoder);
        return -1;
    }
    return 0;
}

int stream_decoder_has_second(StreamDecoder* decoder)
{
    return decoder && decoder->second ? 1 : 0;
}

int stream_decoder_decode_second(StreamDecoder* decoder, const AVPacket* packet)
{
    if (!decoder || !decoder->second)
        return -1;
    SecondTrack& track = *decoder->second;
    return codec_send(track.codec, track.picture, packet,
                      [&](const AVFrame* in) { return take_second_frame(decoder, in); });
}

void stream_decoder_set_main_volume(StreamDecoder* decoder, float volume)
{
    if (decoder && decoder->second)
        decoder->second->mix.setMainVolume(volume);
}

void stream_decoder_set_second_volume(StreamDecoder* decoder, float volume)
{
    if (decoder && decoder->second)
        decoder->second->mix.setSecondVolume(volume);
}

AudioEffect* stream_decoder_add_main_effect(StreamDecoder* decoder, int kind)
{
    return decoder && decoder->second ? decoder->second->mix.addMainEffect(kind) : nullptr;
}

AudioEffect* stream_decoder_add_second_effect(StreamDecoder* decoder, int kind)
{
    return decoder && decoder->second ? decoder->second->mix.addSecondEffect(kind) : nullptr;
}

void second_track_take_main(StreamDecoder* decoder, DecodedFrame* frame)
{
    decoder->second->held.push_back(frame);
    decoder->second->held_bytes += frame->size;
    mix_what_pairs(decoder);
}

void second_track_flush(StreamDecoder* decoder)
{
    if (!decoder->second)
        return;
    SecondTrack& track = *decoder->second;
    release_held(track);
    avcodec_flush_buffers(track.codec);
    pcm_converter_reset(&track.pcm);
}

// At the end of input, after the main track's last frames: the second track's last samples,
// then every main frame still waiting, the last ones mixed with silence where the second
// track ended first.
int second_track_drain(StreamDecoder* decoder)
{
    if (!decoder->second)
        return 0;
    SecondTrack& track = *decoder->second;
    int ret = stream_decoder_decode_second(decoder, nullptr);
    DecodedFrame* tail = nullptr;
    const int drained = pcm_converter_drain(&track.pcm, decoder->format, 0, &tail);
    take_second_samples(decoder, tail);
    while (!track.held.empty()) {
        track.pending.resize(std::max(track.pending.size(), size_t(track.held.front()->size) / 2), 0);
        mix_oldest(decoder);
    }
    track.pending.clear();
    return ret < 0 ? ret : drained;
}

void second_track_close(StreamDecoder* decoder)
{
    SecondTrack* track = decoder->second;
    if (!track)
        return;
    decoder->second = nullptr;
    release_held(*track);
    pcm_converter_reset(&track->pcm);
    av_frame_free(&track->picture);
    avcodec_free_context(&track->codec);
    delete track;
}

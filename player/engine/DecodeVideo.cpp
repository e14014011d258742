// Video decoding: packets to pictures in packed 4:2:0 planes.
#include "player/engine/StreamDecoderPrivate.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies `rows` rows of `width` bytes (at most the line size) into a packed plane.
uint8_t* copy_plane(const uint8_t* source, int line_size, int width, int rows)
{
    // Source rows can carry padding: with width 1280 and line size 1344, each row copies 1280
    // bytes and skips 64. A negative line size ends up below the check and gives no plane.
    width = std::min(width, line_size);
    if (width <= 0 || rows <= 0)
        return nullptr;
    auto* plane = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(rows)));
    if (!plane)
        return nullptr;
    for (int r = 0; r < rows; ++r)
        std::memcpy(plane + size_t(r) * width, source + size_t(r) * line_size, size_t(width));
    return plane;
}

bool is_420(int format)
{
    // The two formats share one plane layout and differ only in value range, so both pass
    // unconverted.
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// Any other pixel format is converted, so what reaches the drawing is always 4:2:0.
const AVFrame* as_420(StreamDecoder* decoder, const AVFrame* in)
{
    if (is_420(in->format))
        return in;
    // Returns the same context while size and format stay the same, and otherwise frees it and
    // makes another, so the result must replace the stored pointer.
    decoder->scaler = sws_getCachedContext(decoder->scaler, in->width, in->height, AVPixelFormat(in->format),
                                           in->width, in->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
    if (!decoder->scaler)
        return nullptr;
    AVFrame* out = decoder->converted;
    // The target format is fixed, so only a change of size calls for a new picture.
    if (!out || out->width != in->width || out->height != in->height) {
        // This also sets the pointer to null, so after a failure below the next call allocates
        // afresh.
        av_frame_free(&decoder->converted);
        out = decoder->converted = av_frame_alloc();
        if (!out)
            return nullptr;
        out->format = AV_PIX_FMT_YUV420P;
        out->width = in->width;
        out->height = in->height;
        if (av_frame_get_buffer(out, 0) < 0) {
            av_frame_free(&decoder->converted);
            return nullptr;
        }
    }
    if (sws_scale(decoder->scaler, in->data, in->linesize, 0, in->height, out->data, out->linesize) < 0)
        return nullptr;
    return out;
}

bool is_packed(const AVFrame* picture)
{
    const int w = picture->width;
    // A picture 1920 wide must have line sizes 1920, 960 and 960; any padding makes it fail and be
    // copied.
    return picture->linesize[0] == w && picture->linesize[1] == w / 2 && picture->linesize[2] == w / 2;
}

// Points the frame at the planes of a packed picture of the decoder's own, which it keeps:
// no copy is needed. The converter's picture is reused for the next one, so it is copied.
bool share_planes(DecodedFrame* frame, const AVFrame* picture)
{
    // The clone holds its own references to the pixel buffers, so the planes stay valid when the
    // decoder reuses its picture.
    AVFrame* kept = av_frame_clone(picture);
    if (!kept)
        return false;
    frame->picture = kept;
    frame->y = kept->data[0];
    frame->u = kept->data[1];
    frame->v = kept->data[2];
    return true;
}

bool copy_planes(DecodedFrame* frame, const AVFrame* picture)
{
    const int w = picture->width, h = picture->height;
    frame->y = copy_plane(picture->data[0], picture->linesize[0], w, h);
    frame->u = copy_plane(picture->data[1], picture->linesize[1], w / 2, h / 2);
    frame->v = copy_plane(picture->data[2], picture->linesize[2], w / 2, h / 2);
    // If one plane fails, the others stay in the frame, and the caller releases them with it.
    return frame->y && frame->u && frame->v;
}

int queue_picture(StreamDecoder* decoder, const AVFrame* in)
{
    const AVFrame* picture = as_420(decoder, in);
    if (!picture)
        return -1;
    // Zeroed, so that the frame can be released at any stage with its unset planes null.
    auto* frame = static_cast<DecodedFrame*>(std::calloc(1, sizeof(DecodedFrame)));
    if (!frame)
        return -3;
    const int w = picture->width, h = picture->height;
    // as_420 returns its argument when nothing was converted, so comparing pointers tells the
    // decoder's picture from the converter's.
    const bool planes = picture == in && is_packed(in) ? share_planes(frame, in) : copy_planes(frame, picture);
    if (!planes) {
        stream_decoder_free_frame(frame);
        return -3;
    }
    // For pictures size carries the width, while audio frames keep their byte count there.
    frame->size = w;
    frame->height = h;
    frame->key = in->key_frame;
    const int64_t ts = in->best_effort_timestamp;
    frame->pts = ts == AV_NOPTS_VALUE ? 0 : stream_decoder_ms(decoder, ts);
    stream_decoder_push(decoder, frame);
    return 0;
}

} // namespace

int stream_decoder_decode_video(StreamDecoder* decoder, const AVPacket* packet)
{
    if (!decoder)
        return -1;
    // While waiting, packets before the next key frame are dropped and reported as success, since
    // their pictures may refer to ones the decoder does not have. A null packet passes without
    // ending the wait.
    if (packet && decoder->waiting_for_key_frame) {
        if (!(packet->flags & AV_PKT_FLAG_KEY))
            return 0;
        decoder->waiting_for_key_frame = 0;
    }
    return codec_send(decoder->codec, decoder->picture, packet,
                      [&](const AVFrame* in) { return queue_picture(decoder, in); });
}

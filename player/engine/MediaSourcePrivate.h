#pragma once
// What the source kinds share; not for other stages.
#include "player/engine/MediaSource.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

constexpr int kMediaSourceBufferSize = 32768;

struct MediaSourceKind {
    const char* name;
    int (*open)(void* priv, const char* url, MediaSource* source, AVDictionary** options);
    int (*get_io)(void* priv, MediaSource* source);
    int (*set_video)(void* priv, int request);
    void (*interrupt)(void* priv);
    void (*close)(void* priv); // after the interrupt, once the byte stream is gone
    size_t private_size;
};

struct MediaSource {
    AVIOContext* io = nullptr;
    const MediaSourceKind* kind = nullptr;
    std::string url; // owned: the caller's text may go before the source does
    AVDictionary* options = nullptr;
    int network = 0;
    void* priv = nullptr;

    // Sources opened for what this input refers to; they go when this one is interrupted.
    AVDictionary* nested_options = nullptr;
    std::mutex nested_lock;
    std::vector<MediaSource*> nested;
    bool interrupted = false;
    MediaSource* parent = nullptr;
};

// The byte-stream context over a kind's read and seek (seek none: not seekable).
AVIOContext* media_source_new_io(void* opaque, int (*read)(void*, uint8_t*, int),
                                 int64_t (*seek)(void*, int64_t, int));
// Frees such a context and the buffer it holds now (FFmpeg may have replaced the first one).
void media_source_free_io(AVIOContext** io);

extern const MediaSourceKind file_source_kind;
extern const MediaSourceKind http_source_kind;
extern const MediaSourceKind rtmp_source_kind;

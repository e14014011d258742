/*
 * Gives files, http and rtmp one interface: the URL's prefix picks a table of functions, and the
 * calls here go through it. A source is opened first, then media_source_get_io completes its byte
 * stream where the kind needs that step. Nested sources inherit their parent's options, are
 * interrupted along with it and leave its list when closed. They keep a pointer to the parent, so
 * they must be closed before it.
 */
#include "player/engine/MediaSourcePrivate.h"

#include <strings.h>

#include <cstdlib>

namespace {

const MediaSourceKind* kind_for(const char* url)
{
    if (strncasecmp(url, "http://", 7) == 0)
        return &http_source_kind;
    if (strncasecmp(url, "rtmp://", 7) == 0)
        return &rtmp_source_kind;
    return &file_source_kind;
}

} // namespace

AVIOContext* media_source_new_io(void* opaque, int (*read)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int))
{
    // From FFmpeg's allocator, because FFmpeg may free or replace the buffer later.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMediaSourceBufferSize));
    if (!buffer)
        return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, kMediaSourceBufferSize, 0, opaque, read, nullptr, seek);
    if (!io) {
        av_free(buffer);
        return nullptr;
    }
    // Without a seek function the stream is marked as not seekable, as for the decrypting input.
    io->seekable = seek ? AVIO_SEEKABLE_NORMAL : 0;
    io->max_packet_size = kMediaSourceBufferSize;
    return io;
}

// Frees the buffer the context holds now, which need not be the one it was created with. A null
// context is accepted, and the caller's pointer ends up null.
void media_source_free_io(AVIOContext** io)
{
    if (*io)
        av_freep(&(*io)->buffer);
    avio_context_free(io);
}

MediaSource* media_source_open(const char* url, const AVDictionary* options)
{
    if (!url)
        return nullptr;
    auto* source = new MediaSource;
    source->kind = kind_for(url);
    source->url = url;
    av_dict_copy(&source->options, options, 0);
    // A second copy, because the demuxer empties the first one and nested opens still need the
    // options.
    av_dict_copy(&source->nested_options, options, 0);
    // Zeroed memory on which no constructor runs; the kind's open has to set up its own state in
    // it.
    source->priv = std::calloc(1, source->kind->private_size);
    if (!source->priv || source->kind->open(source->priv, source->url.c_str(), source, &source->options) < 0) {
        std::free(source->priv);
        av_dict_free(&source->options);
        av_dict_free(&source->nested_options);
        delete source;
        return nullptr;
    }
    return source;
}

MediaSource* media_source_open_nested(MediaSource* parent, const char* url, const AVDictionary* own_options)
{
    if (!parent)
        return nullptr;
    MediaSource* source = nullptr;
    {
        // Held across the open, so an interrupt comes either before it and is seen in the flag, or
        // after it and finds the new source in the list.
        std::lock_guard guard(parent->nested_lock);
        if (parent->interrupted)
            return nullptr;
        AVDictionary* options = nullptr;
        av_dict_copy(&options, parent->nested_options, 0);
        // Copied second, so the nested open's own value replaces the parent's for the same key.
        av_dict_copy(&options, own_options, 0);
        source = media_source_open(url, options);
        av_dict_free(&options);
        if (!source)
            return nullptr;
        source->parent = parent;
        parent->nested.push_back(source);
    }
    // Outside the lock, because this may wait for the network and media_source_interrupt needs the
    // lock to end that wait.
    if (media_source_get_io(source) != 0) {
        media_source_close(source);
        return nullptr;
    }
    return source;
}

int media_source_get_io(MediaSource* source)
{
    if (!source)
        return -1;
    return source->kind->get_io ? source->kind->get_io(source->priv, source) : 0;
}

int media_source_set_video(MediaSource* source, int request)
{
    if (!source || !source->kind->set_video)
        return 0;
    return source->kind->set_video(source->priv, request);
}

void media_source_interrupt(MediaSource* source)
{
    if (!source)
        return;
    {
        std::lock_guard guard(source->nested_lock);
        source->interrupted = true;
        // A nested source cannot be freed during this loop, since its close must first take the
        // same lock to leave the list.
        for (MediaSource* nested : source->nested)
            media_source_interrupt(nested);
    }
    if (source->kind->interrupt)
        source->kind->interrupt(source->priv);
}

AVIOContext* media_source_io_context(MediaSource* source)
{
    return source ? source->io : nullptr;
}

AVDictionary** media_source_options(MediaSource* source)
{
    // Hands out the dictionary itself, so the caller can take its contents; null means there are
    // no options.
    return source && av_dict_count(source->options) > 0 ? &source->options : nullptr;
}

const char* media_source_url(MediaSource* source)
{
    return source ? source->url.c_str() : nullptr;
}

int media_source_is_network(MediaSource* source)
{
    return source ? source->network : 0;
}

void media_source_close(MediaSource* source)
{
    if (!source)
        return;
    // Leaving the list comes first, so an interrupt of the parent can no longer reach a source
    // that is being torn down.
    if (MediaSource* parent = source->parent) {
        std::lock_guard guard(parent->nested_lock);
        std::erase(parent->nested, source);
    }
    // Ends waits before the teardown. The byte stream goes next, while the private state it points
    // to still exists.
    media_source_interrupt(source);
    media_source_free_io(&source->io);
    // The kind's close must also free the private block, as file_source_close does; nothing here
    // does so.
    source->kind->close(source->priv);
    av_dict_free(&source->options);
    av_dict_free(&source->nested_options);
    delete source;
}

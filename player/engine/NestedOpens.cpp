/*
 * Replaces an input context's open and close callbacks so that the further URLs it opens can go
 * through this player's own sources. An open is routed by its flags and URL prefix: to a nested
 * source, to a decrypting stream laid over a second open, or to the callback saved at install.
 * Streams made here are recorded in a map keyed by their AVIOContext, which the close uses to tell
 * them from FFmpeg's own. The context's opaque pointer carries this state, so it must outlive the
 * input's last close.
 */
#include "player/engine/NestedOpens.h"

#include "player/engine/DecryptingInput.h"
#include "player/engine/MediaSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace {

// What one of our opens handed FFmpeg: a nested source's stream, or a decrypting stream
// over another open.
struct Opened {
    // One of the two is set in each record: source for an http open, encrypted for the stream that
    // a decrypting one reads from.
    MediaSource* source = nullptr;
    AVIOContext* encrypted = nullptr;
};

} // namespace

struct NestedOpens {
    MediaSource* source = nullptr;
    // The callbacks the context had before the install, still used for whatever is not opened
    // here.
    int (*default_open)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    int (*default_close2)(AVFormatContext*, AVIOContext*) = nullptr;
    std::mutex lock;
    std::map<AVIOContext*, Opened> opened;
};

namespace {

int nested_open(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options);
int nested_close2(AVFormatContext* s, AVIOContext* pb);

void keep(NestedOpens* n, AVIOContext* pb, Opened opened)
{
    std::lock_guard guard(n->lock);
    n->opened[pb] = opened;
}

const char* option(AVDictionary** options, const char* name)
{
    const AVDictionaryEntry* entry = options ? av_dict_get(*options, name, nullptr, 0) : nullptr;
    return entry ? entry->value : nullptr;
}

// A segment that is part of a file comes with its byte range; the rest of FFmpeg's options
// are for its own protocols.
AVDictionary* byte_range(AVDictionary** options)
{
    // Stays null when neither option is given; otherwise the first av_dict_set allocates it, and
    // the caller frees it.
    AVDictionary* range = nullptr;
    for (const char* name : {"offset", "end_offset"})
        if (const char* value = option(options, name))
            av_dict_set(&range, name, value, 0);
    return range;
}

// The URL under FFmpeg's decrypting scheme, or none.
const char* encrypted_url(const char* url)
{
    // Both prefixes are seven characters long, so "crypto:seg.ts" gives "seg.ts".
    return std::strncmp(url, "crypto+", 7) == 0 || std::strncmp(url, "crypto:", 7) == 0 ? url + 7 : nullptr;
}

int open_decrypting(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options)
{
    auto* n = static_cast<NestedOpens*>(s->opaque);
    AVIOContext* encrypted = nullptr;
    // Going back through nested_open lets the encrypted bytes come from a nested source or from
    // FFmpeg's own protocols alike.
    const int ret = nested_open(s, &encrypted, url, flags, options);
    if (ret < 0)
        return ret;
    *pb = decrypting_input_open(encrypted, option(options, "key"), option(options, "iv"));
    if (!*pb) {
        // FFmpeg never gets to see the inner stream, so it has to be closed here.
        nested_close2(s, encrypted);
        return AVERROR(EINVAL);
    }
    keep(n, *pb, {nullptr, encrypted});
    return 0;
}

int nested_open(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options)
{
    auto* n = static_cast<NestedOpens*>(s->opaque);
    if (flags & AVIO_FLAG_WRITE)
        return n->default_open(s, pb, url, flags, options);
    if (const char* inner = encrypted_url(url))
        return open_decrypting(s, pb, inner, flags, options);
    if (strncasecmp(url, "http://", 7) != 0)
        return n->default_open(s, pb, url, flags, options);
    AVDictionary* range = byte_range(options);
    MediaSource* source = media_source_open_nested(n->source, url, range);
    av_dict_free(&range);
    if (!source)
        return AVERROR(EIO);
    *pb = media_source_io_context(source);
    keep(n, *pb, {source, nullptr});
    return 0;
}

int nested_close2(AVFormatContext* s, AVIOContext* pb)
{
    auto* n = static_cast<NestedOpens*>(s->opaque);
    Opened opened;
    {
        std::lock_guard guard(n->lock);
        auto it = n->opened.find(pb);
        if (it == n->opened.end())
            return n->default_close2(s, pb);
        // Copied out and erased first, so that the lock is free again before the recursive call
        // below, which takes the same non-recursive mutex.
        opened = it->second;
        n->opened.erase(it);
    }
    if (opened.source) {
        media_source_close(opened.source);
        return 0;
    }
    // The decrypting stream goes before the one it reads from; the recursive call then closes that
    // one by its own record, or by FFmpeg's callback when it has none.
    decrypting_input_close(pb);
    return nested_close2(s, opened.encrypted);
}

} // namespace

NestedOpens* nested_opens_install(AVFormatContext* input, MediaSource* source)
{
    auto* n = new NestedOpens;
    n->source = source;
    n->default_open = input->io_open;
    n->default_close2 = input->io_close2;
    input->opaque = n;
    input->io_open = nested_open;
    input->io_close2 = nested_close2;
    return n;
}

void nested_opens_free(NestedOpens* opens)
{
    delete opens;
}

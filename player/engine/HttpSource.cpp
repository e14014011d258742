// The http kind of media source: our own byte stream over libcurl. A detached worker runs the
// transfer into the source's channel; the demuxer's reads and seeks are served from it. An
// interrupt ends every wait at once; the worker notices within a moment, ends its transfer and
// lets go of the shared state, so nobody waits for the network.
#include "player/engine/MediaSourcePrivate.h"
#include "player/engine/SourceChannel.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr long kConnectTimeoutSeconds = 10;

struct HttpStream : SourceChannel {
    std::string url;
    std::string proxy_header; // raw header lines, each ending in "\r\n"
    std::string http_proxy;   // none: libcurl follows the http_proxy variable
    int64_t start = 0;        // where the stream begins in the resource
    int64_t end = -1;         // where it ends (exclusive), or -1 at the resource's end
    int64_t size = -1;        // whole resource, when the server said
    bool seek_pending = false;
    int64_t seek_to = 0;

    // The worker's own: the handle and where its current transfer started.
    CURL* curl = nullptr;
    int64_t transfer_offset = 0;
    bool partial = false; // the transfer asked for part of the resource
};

using HttpSource = WorkerSource<HttpStream>;

using Lock = SourceChannel::Lock;

size_t on_body(char* data, size_t one, size_t count, void* user)
{
    auto* s = static_cast<HttpStream*>(user);
    long status = 0;
    curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &status);
    if (s->partial && status != 206)
        return 0; // a server that ignores ranges sends the whole resource: not what was asked
    {
        Lock lock(s->mutex);
        curl_off_t length = -1;
        if (s->size < 0 && curl_easy_getinfo(s->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0)
            s->size = s->transfer_offset + length;
    }
    const bool taken = s->put(reinterpret_cast<const uint8_t*>(data), one * count, [s] { return s->seek_pending; });
    return taken ? one * count : 0; // 0 ends the transfer
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* s = static_cast<HttpStream*>(user);
    Lock lock(s->mutex);
    return s->aborted || s->seek_pending;
}

// The "offset" and "end_offset" options: the part of the resource the stream is. False when
// they are not a range.
bool byte_range(const AVDictionary* options, int64_t& start, int64_t& end)
{
    const auto value = [options](const char* name, int64_t& out) {
        const AVDictionaryEntry* entry = av_dict_get(options, name, nullptr, 0);
        if (!entry)
            return true;
        char* rest = nullptr;
        errno = 0;
        out = std::strtoll(entry->value, &rest, 10);
        return errno == 0 && rest != entry->value && *rest == '\0' && out >= 0;
    };
    if (!value("offset", start) || !value("end_offset", end))
        return false;
    return end < 0 || end >= start;
}

curl_slist* header_lines(const std::string& text)
{
    curl_slist* list = nullptr;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find("\r\n", from);
        if (end == std::string::npos)
            end = text.size();
        if (end > from)
            list = curl_slist_append(list, text.substr(from, end - from).c_str());
        from = end + 2;
    }
    return list;
}

// One GET from `offset`, until its end, an error, a seek or an abort.
void transfer(HttpStream* s, curl_slist* headers, int64_t offset)
{
    CURL* curl = s->curl;
    s->transfer_offset = offset;
    s->partial = offset > 0 || s->end >= 0;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!s->http_proxy.empty())
        curl_easy_setopt(curl, CURLOPT_PROXY, s->http_proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, s);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, s);
    if (s->end >= 0) {
        const std::string range = std::to_string(offset) + "-" + std::to_string(s->end - 1);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str()); // copied by libcurl
    } else if (offset > 0) {
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    }
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        s->settle(SourceChannel::kOpen); // an empty body
    bool interrupted;
    {
        Lock lock(s->mutex);
        interrupted = s->seek_pending || s->aborted;
    }
    if (!interrupted)
        s->finish(result != CURLE_OK);
}

void http_source_thread(std::shared_ptr<HttpStream> s)
{
    s->curl = curl_easy_init();
    curl_slist* headers = header_lines(s->proxy_header);
    int64_t offset = s->start;
    while (s->curl) {
        if (offset < s->end || s->end < 0) {
            transfer(s.get(), headers, offset);
        } else { // nothing left before the range's end
            s->settle(SourceChannel::kOpen);
            s->finish(false);
        }
        Lock lock(s->mutex);
        s->changed.wait(lock, [&] { return s->aborted || s->seek_pending; });
        if (s->aborted)
            break;
        offset = s->seek_to;
        s->buffer.clear();
        s->position = offset;
        s->done = s->failed = false;
        s->seek_pending = false;
        s->changed.notify_all();
    }
    if (!s->curl)
        s->finish(true);
    curl_slist_free_all(headers);
    curl_easy_cleanup(s->curl);
    s->curl = nullptr;
}

int http_source_read(void* opaque, uint8_t* out, int size)
{
    auto* s = static_cast<HttpStream*>(opaque);
    return s->read(out, size, [s] { return s->seek_pending; });
}

int64_t http_source_seek(void* opaque, int64_t offset, int whence)
{
    auto* s = static_cast<HttpStream*>(opaque);
    Lock lock(s->mutex);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return s->size >= 0 ? s->size : AVERROR(ENOSYS);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += s->position;
    else if (whence == SEEK_END)
        target = s->size >= 0 ? s->size + offset : -1;
    if (target < 0 || (s->size >= 0 && target > s->size))
        return AVERROR(EINVAL);
    const int64_t buffered_end = s->position + int64_t(s->buffer.size());
    if (target >= s->position && target <= buffered_end) {
        s->buffer.erase(s->buffer.begin(), s->buffer.begin() + long(target - s->position));
        s->position = target;
        s->changed.notify_all();
        return target;
    }
    s->seek_pending = true;
    s->seek_to = target;
    s->changed.notify_all();
    s->changed.wait(lock, [&] { return s->aborted || !s->seek_pending; });
    return s->aborted ? AVERROR_EXIT : target;
}

int http_source_open(void* priv, const char* url, MediaSource* source, AVDictionary** options)
{
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto stream = std::make_shared<HttpStream>();
    stream->url = url;
    if (const AVDictionaryEntry* proxy = av_dict_get(*options, "unicom_proxy", nullptr, 0))
        stream->proxy_header = proxy->value;
    if (const AVDictionaryEntry* proxy = av_dict_get(*options, "http_proxy", nullptr, 0))
        stream->http_proxy = proxy->value;
    if (!byte_range(*options, stream->start, stream->end))
        return -1;
    stream->position = stream->start;
    source->network = 1;
    return HttpSource::start(priv, std::move(stream), http_source_thread);
}

int http_source_get_io(void* priv, MediaSource* source)
{
    HttpStream* s = HttpSource::of(priv);
    if (s->wait_settled() != SourceChannel::kOpen)
        return -1;
    source->io = media_source_new_io(s, http_source_read, http_source_seek);
    if (!source->io)
        return -1;
    Lock lock(s->mutex);
    if (s->size < 0)
        source->io->seekable = 0;
    return 0;
}

void http_source_interrupt(void* priv)
{
    HttpSource::of(priv)->abort();
}

} // namespace

const MediaSourceKind http_source_kind = {
    "http", http_source_open, http_source_get_io, nullptr, http_source_interrupt, HttpSource::release,
    sizeof(HttpSource),
};

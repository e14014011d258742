// The rtmp kind of media source, on librtmp. A detached worker connects, then reads the
// stream (as FLV) into the source's channel. librtmp has no way to end a blocked read from
// another thread, so an interrupt shuts the connection's socket down through a copy of its
// descriptor that the worker keeps while it is connected.
#include "player/engine/MediaSourcePrivate.h"
#include "player/engine/RtmpReceiveVideo.h"
#include "player/engine/SourceChannel.h"

#include <librtmp/log.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// The packet's body points into the caller's buffer, so the buffer must live until the packet is
// sent.
void rtmp_receive_video_packet(RTMPPacket* packet, char (&buffer)[256], int stream_id, int receive)
{
    static char text[] = "receiveVideo";
    // An AVal carries its length, so the terminating zero is left out: 12 characters.
    static const AVal name = {text, int(sizeof text - 1)};
    std::memset(packet, 0, sizeof *packet);
    packet->m_headerType = RTMP_PACKET_SIZE_LARGE;
    packet->m_packetType = RTMP_PACKET_TYPE_INVOKE;
    packet->m_nChannel = 0x08;
    packet->m_nTimeStamp = 0;
    packet->m_nInfoField2 = stream_id;
    // librtmp writes the chunk header into the bytes just before the body, so that room is kept
    // free here.
    packet->m_body = buffer + RTMP_MAX_HEADER_SIZE;
    char* end = buffer + sizeof buffer;
    char* at = AMF_EncodeString(packet->m_body, end, &name);
    // Transaction number 0: the command expects no reply.
    at = AMF_EncodeNumber(at, end, 0);
    *at++ = AMF_NULL;
    at = AMF_EncodeBoolean(at, end, receive);
    // Name 15 bytes (marker, two of length, 12 characters), number 9, null 1 and boolean 2 make
    // 27, far below the buffer's end.
    packet->m_nBodySize = uint32_t(at - packet->m_body);
}

namespace {

constexpr size_t kUrlBuffer = 1024;
enum { kVideoNone = 0, kVideoOff = 1, kVideoOn = 2 };

struct RtmpStream : SourceChannel {
    std::vector<char> url; // librtmp keeps pointers into it: lives as long as the connection
    // Under the mutex. One pending request, not a queue: a newer one replaces an older one not
    // sent yet.
    int video_request = kVideoNone;
    int socket_copy = -1; // while connected
};

using RtmpSource = WorkerSource<RtmpStream>;

using Lock = SourceChannel::Lock;

void rtmp_source_log(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
}

// Runs on the worker. A server that was reached but would not start the stream counts as refused;
// a timeout at that step counts as failed, like a connection that never came up.
int rtmp_connect(RtmpStream* s, RTMP* rtmp)
{
    RTMP_Init(rtmp);
    if (!RTMP_SetupURL(rtmp, s->url.data()) || !RTMP_Connect(rtmp, nullptr))
        return SourceChannel::kFailed;
    if (!RTMP_ConnectStream(rtmp, 0))
        return RTMP_IsTimedout(rtmp) ? SourceChannel::kFailed : SourceChannel::kRefused;
    Lock lock(s->mutex);
    // The duplicate refers to the same connection, but its number stays reserved until the worker
    // closes it, whatever librtmp does with its own descriptor.
    if (!s->aborted)
        s->socket_copy = dup(RTMP_Socket(rtmp));
    return SourceChannel::kOpen;
}

void send_video_request(RtmpStream* s, RTMP* rtmp)
{
    int request;
    {
        Lock lock(s->mutex);
        // Taken and reset in one step under the mutex, then sent outside it, so a slow network
        // write holds up neither an interrupt nor a new request.
        request = std::exchange(s->video_request, kVideoNone);
    }
    if (request == kVideoNone)
        return;
    RTMPPacket packet;
    char buffer[256];
    rtmp_receive_video_packet(&packet, buffer, rtmp->m_stream_id, request == kVideoOn);
    RTMP_SendPacket(rtmp, &packet, 1);
}

// The shared pointer is held by value, so the stream outlives the source's release until this
// worker returns.
void rtmp_source_thread(std::shared_ptr<RtmpStream> s)
{
    // librtmp writes without MSG_NOSIGNAL: a peer that went away must fail the write, not end
    // the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    RTMP* rtmp = RTMP_Alloc();
    const int outcome = rtmp ? rtmp_connect(s.get(), rtmp) : SourceChannel::kFailed;
    // Settled before the first read, because rtmp_source_get_io waits for this outcome.
    s->settle(outcome);
    if (outcome == SourceChannel::kOpen) {
        std::vector<uint8_t> chunk(kMediaSourceBufferSize);
        for (;;) {
            // Sent between reads, so that only this thread uses the connection; a request made
            // during a blocked read waits until that read returns.
            send_video_request(s.get(), rtmp);
            const int n = RTMP_Read(rtmp, reinterpret_cast<char*>(chunk.data()), int(chunk.size()));
            // 0 is the end of the stream and a negative count an error; finish is told which.
            if (n <= 0) {
                s->finish(n < 0);
                break;
            }
            if (!s->put(chunk.data(), size_t(n), [] { return false; }))
                break;
        }
    } else {
        s->finish(true);
    }
    {
        // Closed and reset under the mutex, so an interrupt can't shut down a descriptor number
        // that has since been reused for something else.
        Lock lock(s->mutex);
        if (s->socket_copy >= 0)
            close(s->socket_copy);
        s->socket_copy = -1;
    }
    if (rtmp) {
        RTMP_Close(rtmp);
        RTMP_Free(rtmp);
    }
}

int rtmp_source_read(void* opaque, uint8_t* out, int size)
{
    return static_cast<RtmpStream*>(opaque)->read(out, size, [] { return false; });
}

int rtmp_source_open(void* priv, const char* url, MediaSource* source, AVDictionary**)
{
    static std::once_flag quiet;
    // The log level and callback are global to librtmp, so they are set once for all sources.
    std::call_once(quiet, [] {
        RTMP_LogSetLevel(RTMP_LOGCRIT);
        RTMP_LogSetCallback(rtmp_source_log);
    });
    const size_t length = std::strlen(url);
    // The longest URL accepted has 1023 characters, which with its terminator fills 1024 bytes.
    if (length >= kUrlBuffer)
        return -1;
    auto stream = std::make_shared<RtmpStream>();
    // Copied with its terminator into writable memory, since RTMP_SetupURL may change the text
    // while parsing it.
    stream->url.assign(url, url + length + 1);
    source->network = 1;
    return RtmpSource::start(priv, std::move(stream), rtmp_source_thread);
}

// Blocks until the worker has settled. -2 means the server refused the stream, -1 any other
// failure.
int rtmp_source_get_io(void* priv, MediaSource* source)
{
    RtmpStream* s = RtmpSource::of(priv);
    const int state = s->wait_settled();
    if (state == SourceChannel::kRefused)
        return -2;
    if (state != SourceChannel::kOpen)
        return -1;
    source->io = media_source_new_io(s, rtmp_source_read, nullptr);
    return source->io ? 0 : -1;
}

// Only stores the request; 0 does not mean that the server has been told.
int rtmp_source_set_video(void* priv, int request)
{
    RtmpStream* s = RtmpSource::of(priv);
    Lock lock(s->mutex);
    s->video_request = request;
    return 0;
}

void rtmp_source_interrupt(void* priv)
{
    RtmpStream* s = RtmpSource::of(priv);
    s->abort();
    Lock lock(s->mutex);
    // Shutting down the copy ends the worker's blocked read, as both descriptors share one
    // connection. The copy stays open here; closing it is the worker's job.
    if (s->socket_copy >= 0)
        shutdown(s->socket_copy, SHUT_RDWR);
}

} // namespace

const MediaSourceKind rtmp_source_kind = {
    "rtmp", rtmp_source_open, rtmp_source_get_io, rtmp_source_set_video, rtmp_source_interrupt, RtmpSource::release,
    sizeof(RtmpSource),
};

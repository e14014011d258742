#pragma once
// The hand-over between a network source's detached worker and the demuxer's reads: a bounded
// buffer under one lock. An abort ends every wait on both sides at once.
#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

extern "C" {
#include <libavutil/error.h>
}

struct SourceChannel {
    static constexpr size_t kLimit = 1 << 20;
    enum { kOpening = 0, kFailed = 1, kOpen = 2, kRefused = 3 };

    std::mutex mutex;
    std::condition_variable changed;
    int state = kOpening;
    bool aborted = false;
    std::deque<uint8_t> buffer;
    int64_t position = 0; // offset of buffer.front() in the stream
    bool done = false;    // the worker delivers no more
    bool failed = false;  // ... because of an error

    using Lock = std::unique_lock<std::mutex>;

    // Worker: waits for room; false when `halt` (checked under the lock) or an abort says stop.
    template <class Halt>
    bool put(const uint8_t* data, size_t size, Halt halt)
    {
        Lock lock(mutex);
        changed.wait(lock, [&] { return aborted || halt() || buffer.size() < kLimit; });
        if (aborted || halt())
            return false;
        state = kOpen;
        buffer.insert(buffer.end(), data, data + size);
        changed.notify_all();
        return true;
    }

    // Worker: the connection's outcome, or the end of what it delivers.
    void settle(int new_state)
    {
        Lock lock(mutex);
        if (state == kOpening)
            state = new_state;
        changed.notify_all();
    }
    void finish(bool with_error)
    {
        Lock lock(mutex);
        done = true;
        failed = with_error;
        if (state == kOpening)
            state = kFailed;
        changed.notify_all();
    }

    // Demuxer: the byte-stream read. `more` (under the lock) says bytes may still come after
    // the worker said done (a seek about to restart it).
    template <class More>
    int read(uint8_t* out, int size, More more)
    {
        Lock lock(mutex);
        changed.wait(lock, [&] { return aborted || !buffer.empty() || (done && !more()); });
        if (aborted)
            return AVERROR_EXIT;
        if (buffer.empty())
            return failed ? AVERROR(EIO) : AVERROR_EOF;
        const size_t n = std::min(buffer.size(), size_t(size));
        std::copy_n(buffer.begin(), n, out);
        buffer.erase(buffer.begin(), buffer.begin() + long(n));
        position += int64_t(n);
        changed.notify_all();
        return int(n);
    }

    // Controller: waits for the connection's outcome; the state, or kFailed when aborted.
    int wait_settled()
    {
        Lock lock(mutex);
        changed.wait(lock, [&] { return aborted || state != kOpening; });
        return aborted ? kFailed : state;
    }

    void abort()
    {
        Lock lock(mutex);
        aborted = true;
        changed.notify_all();
    }
};

// A network kind's private record: its share of the stream, the worker holding the other.
template <class Stream>
struct WorkerSource {
    std::shared_ptr<Stream> stream;

    // Starts the detached worker and keeps the record in `priv`; -1 when no thread could start.
    static int start(void* priv, std::shared_ptr<Stream> stream, void (*worker)(std::shared_ptr<Stream>))
    {
        try {
            std::thread(worker, stream).detach();
        } catch (const std::system_error&) {
            return -1;
        }
        new (priv) WorkerSource{std::move(stream)};
        return 0;
    }
    static Stream* of(void* priv) { return static_cast<WorkerSource*>(priv)->stream.get(); }
    // Lets go of the stream; the worker frees it once it has noticed the abort.
    static void release(void* priv)
    {
        auto* record = static_cast<WorkerSource*>(priv);
        record->~WorkerSource();
        std::free(record);
    }
};

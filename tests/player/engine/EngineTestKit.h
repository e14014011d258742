#pragma once
#include "player/engine/DecodedFrame.h"
#include "player/engine/PlayerController.h"
#include "platform/media/NullSink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct StreamDecoder;

namespace lumora::test {

// Records a controller's status events and lets the test wait for one.
class EventLog {
public:
    struct Event {
        int code, a;
        bool operator==(const Event&) const = default;
    };
    // The controller's callback: its user data must be the log.
    static void callback(PlayerController* controller, int code, int a, int b);

    bool waitFor(int code, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::vector<Event> events() const;
    bool has(int code) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

// A controller whose events go to a log, playing into a WAV file (named after the running
// test) at `speed` times real time, without noise suppression; the route is put back and the
// file removed at the end.
struct TestPlayer {
    EventLog log;
    std::string wav;
    PlayerController* controller = nullptr;

    explicit TestPlayer(double speed = 4);
    ~TestPlayer();
    // Opens and, once opened, plays (as the front end does); false when it did not open.
    bool play(const std::string& url);
    bool playToEnd(const std::string& url) { return play(url) && log.waitFor(PLAYER_EVENT_STOPPED); }
};

// Waits (bounded) until the controller's status is `status`; an open reaches its network wait
// right after it says it is opening.
bool waitForStatus(PlayerController* controller, int status,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
};

// Keeps what the queue plays, and counts it as NullSink does.
class CaptureSink : public NullSink {
public:
    void begin(const AudioStreamBasicDescription& format) override;
    void write(const void* bytes, size_t size) override;
    Pcm pcm() const;

private:
    mutable std::mutex m_pcmMutex;
    Pcm m_pcm;
};

Pcm readWav(const std::string& path);

// What was heard: runs of 32 or more silent frames, which is what a starved or ended renderer
// hands out, are left out, so that a loaded machine's gaps do not shift or thin out a tone.
Pcm withoutSilentRuns(const Pcm& pcm);

// The first channel's tone and its frequency, silent runs left out.
struct Tone {
    double seconds = 0;
    double hertz = 0;
};
Tone measureTone(const Pcm& pcm);

// The amplitude of the `hertz` component of the first channel between two times (Goertzel).
double toneAmplitude(const Pcm& pcm, double hertz, double fromSeconds, double toSeconds);

// Pops every frame of `decoder` until it reports its end (bounded by `timeout`).
std::vector<DecodedFrame*> popAll(StreamDecoder* decoder, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace lumora::test

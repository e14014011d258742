#pragma once
#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace lumora {

// Which events a pass of the loop serves. The loop itself is in Default or Tracking (while a
// scroll view is dragged); an event scheduled in Common runs in both.
enum class RunLoopMode { Default, Tracking, Common };

class Timer;

// Events that come from outside the loop (another library's main context): the loop serves
// them on every pass and waits for them together with its own work.
struct ExternalEvents {
    // Serves what is ready now without waiting; true when something ran.
    std::function<bool()> dispatchReady;
    // Waits until something is ready, wakeUp() is called or the real deadline passes.
    std::function<void(std::chrono::steady_clock::time_point deadline)> waitUntil;
    // Ends a wait early; called from any thread.
    std::function<void()> wakeUp;
};

// The main run loop: the one thread that runs the interface, every timer, every delayed call
// and every completion. Other threads hand it work with post() or postSync().
class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();
    // Makes the calling thread the main loop's: the program's main() claims it first, before it
    // starts any other thread. Until then no thread is the main thread, so that a thread that
    // merely uses the loop early (a link handed over at launch, say) never becomes its owner.
    static void claimMain();
    static bool isMainThread();

    // Runs the task on a later turn of the main loop, never inline. Safe from any thread.
    void post(Task task) { post(std::move(task), RunLoopMode::Common); }
    // The same, on the first turn that serves `mode`; tasks kept back for their mode keep their
    // order among themselves.
    void post(Task task, RunLoopMode mode);
    // Runs the task on the main loop and waits for it; inline when already on the main thread.
    void postSync(const Task& task);

    // A delayed call: runs `call` after `delay` in `mode`. `target` identifies who asked, so
    // cancelPerforms() can withdraw it; the call keeps alive whatever it captures.
    void performAfter(Clock::Duration delay, const void* target, std::string selector, Task call,
                      RunLoopMode mode = RunLoopMode::Default);
    // The same, keeping `target` alive until the call has run or been cancelled.
    template <class T>
    void performAfter(Clock::Duration delay, std::shared_ptr<T> target, std::string selector,
                      std::function<void(T&)> call, RunLoopMode mode = RunLoopMode::Default)
    {
        const void* id = target.get();
        performAfter(delay, id, std::move(selector),
                     [target = std::move(target), call = std::move(call)] { call(*target); }, mode);
    }
    // Runs `call` on a pass of runUntil() that finds nothing posted or due, one such call a pass, in
    // the order asked: heavy calls asked for together each get a pass of their own, and a frame
    // whose time one of them used up is drawn before the next. advance() runs those left at its
    // end, as a loop left idle would. cancelPerforms() withdraws them too.
    void performWhenIdle(const void* target, std::string selector, Task call);
    void cancelPerforms(const void* target);
    void cancelPerforms(const void* target, std::string_view selector);

    // Serves events until `done` holds or `realTimeout` of real time has passed (re-entrant:
    // a handler may call it again for a modal wait). Returns done().
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds realTimeout = std::chrono::seconds(10));
    // Serves events until stop() is called.
    void run();
    void stop();
    // Serves everything that is due now without waiting.
    void runPending();
    // Manual clock: moves time forward by `by`, firing every timer and delayed call that
    // falls due on the way, each at its own time, in order. With `until`, it stops at the first
    // moment `until` holds, so that what happened then is still there to see.
    void advance(Clock::Duration by, const std::function<bool()>& until = {});

    // Installs the outside events the loop serves from now on (one set; again replaces it).
    void setExternalEvents(ExternalEvents events);
    // The turns so far that served the outside events (or had none installed to serve): the
    // manual clock's advance() fires timers alone, and serves none.
    uint64_t outsideTurns() const { return m_outsideTurns; }

    RunLoopMode currentMode() const { return m_mode; }
    void setCurrentMode(RunLoopMode mode) { m_mode = mode; }

    // Drops every timer, delayed call and posted task (between tests).
    void discardAll();
    size_t scheduledCount() const { return m_scheduled.size(); }

private:
    friend class Timer;
    struct Key {
        Clock::TimePoint when;
        uint64_t sequence;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        RunLoopMode mode = RunLoopMode::Default;
        const void* target = nullptr;
        std::string selector;
        Task call;                     // a delayed call
        std::shared_ptr<Timer> timer;  // or a timer
    };

    RunLoop();
    Key schedule(Clock::TimePoint when, Entry entry);
    void unschedule(const Key& key);
    bool servesMode(RunLoopMode mode) const;
    bool runPostedTasks();
    // Runs the first call waiting for an idle pass; false when none waits.
    bool runIdleCall();
    bool dispatchExternal();
    // Fires the earliest event due at or before `limit`; false when there is none.
    bool fireNextDue(Clock::TimePoint limit);
    std::optional<Clock::TimePoint> nextDueTime() const;
    void waitForWork(Clock::TimePoint realDeadline);

    std::atomic<std::thread::id> m_owner;
    RunLoopMode m_mode = RunLoopMode::Default;
    std::map<Key, Entry> m_scheduled;
    std::deque<Entry> m_whenIdle;
    uint64_t m_sequence = 0;
    uint64_t m_outsideTurns = 0;
    bool m_stopped = false;

    struct Posted {
        Task task;
        RunLoopMode mode;
    };
    std::mutex m_postedMutex;
    std::condition_variable m_postedSignal;
    std::deque<Posted> m_posted;
    std::deque<Posted> m_keptForMode; // main thread only: posted in a mode not served then
    std::shared_ptr<const ExternalEvents> m_external; // guarded by m_postedMutex
};

// A timer on the main run loop. The loop holds it until it is invalidated; its callback keeps
// alive whatever it captures (the timer's target) until then.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // The first tick comes one interval after scheduling; a repeating timer then ticks every
    // interval, skipping ticks it missed.
    static std::shared_ptr<Timer> scheduled(Clock::Duration interval, bool repeats, Callback callback,
                                            RunLoopMode mode = RunLoopMode::Default);

    void invalidate();
    bool isValid() const { return m_valid; }
    // Fires now, out of turn; a one-shot timer is then invalid.
    void fire();
    Clock::Duration timeInterval() const { return m_interval; }
    Clock::TimePoint fireDate() const { return m_key.when; }
    void setFireDate(Clock::TimePoint when);

private:
    Timer(Clock::Duration interval, bool repeats, Callback callback);
    void tick();

    friend class RunLoop;
    Clock::Duration m_interval;
    bool m_repeats;
    Callback m_callback;
    bool m_valid = true;
    RunLoop::Key m_key{};
};

} // namespace lumora

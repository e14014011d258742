/*
 * Runs a thread's work from four sources: tasks posted from other threads, calls and timers filed
 * by due time, calls for idle moments, and an optional outside event source. The mutex guards only
 * the posted tasks and the outside source; the scheduled and idle calls are used without a lock
 * and so belong to the loop's own thread. A round of runUntil serves posted tasks, one due entry
 * and outside events, turns to idle calls when no task or due entry ran, and sleeps when there is
 * nothing at all. Timers live in the same schedule as delayed calls and refile or remove their own
 * entries.
 */
#include "platform/foundation/RunLoop.h"

#include <future>
#include <iterator>

namespace lumora {

RunLoop::RunLoop() = default;

RunLoop& RunLoop::main()
{
    // Never destroyed: other threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

// Must run on the thread that will drive the loop. The owner is atomic because isMainThread is
// asked from other threads.
void RunLoop::claimMain() { main().m_owner = std::this_thread::get_id(); }

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().m_owner.load(); }

void RunLoop::post(Task task, RunLoopMode mode)
{
    // Holding a reference keeps the outside source alive for wakeUp, which runs after the lock is
    // released, even if setExternalEvents replaces it meanwhile.
    std::shared_ptr<const ExternalEvents> external;
    {
        std::lock_guard lock(m_postedMutex);
        m_posted.push_back({std::move(task), mode});
        external = m_external;
    }
    m_postedSignal.notify_all();
    if (external)
        external->wakeUp();
}

void RunLoop::setExternalEvents(ExternalEvents events)
{
    // An empty set removes the outside events.
    std::lock_guard lock(m_postedMutex);
    // dispatchReady decides whether a set counts as empty; the other callbacks are not looked at.
    m_external = events.dispatchReady ? std::make_shared<const ExternalEvents>(std::move(events)) : nullptr;
}

bool RunLoop::dispatchExternal()
{
    ++m_outsideTurns;
    std::shared_ptr<const ExternalEvents> external;
    {
        std::lock_guard lock(m_postedMutex);
        external = m_external;
    }
    return external && external->dispatchReady();
}

void RunLoop::postSync(const Task& task)
{
    // Posting from the loop's own thread and then waiting would block the very thread that has to
    // run the task.
    if (isMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    // Capturing by reference works because the wait below keeps this frame in place until the task
    // has run and the promise is set.
    post([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

RunLoop::Key RunLoop::schedule(Clock::TimePoint when, Entry entry)
{
    // The growing sequence number tells apart entries due at the same instant, so each can be
    // cancelled by its own key.
    Key key{when, ++m_sequence};
    m_scheduled.emplace(key, std::move(entry));
    return key;
}

void RunLoop::unschedule(const Key& key) { m_scheduled.erase(key); }

void RunLoop::performAfter(Clock::Duration delay, const void* target, std::string selector, Task call,
                           RunLoopMode mode)
{
    Entry entry;
    entry.mode = mode;
    entry.target = target;
    entry.selector = std::move(selector);
    entry.call = std::move(call);
    schedule(Clock::now() + delay, std::move(entry));
}

void RunLoop::performWhenIdle(const void* target, std::string selector, Task call)
{
    Entry entry;
    entry.target = target;
    entry.selector = std::move(selector);
    entry.call = std::move(call);
    m_whenIdle.push_back(std::move(entry));
}

void RunLoop::cancelPerforms(const void* target)
{
    // Timers also carry a target, but they end through invalidate, so they are left alone here.
    // Posted tasks carry no target and cannot be cancelled this way.
    std::erase_if(m_scheduled, [&](const auto& item) {
        return !item.second.timer && item.second.target == target;
    });
    std::erase_if(m_whenIdle, [&](const Entry& entry) { return entry.target == target; });
}

void RunLoop::cancelPerforms(const void* target, std::string_view selector)
{
    std::erase_if(m_scheduled, [&](const auto& item) {
        return !item.second.timer && item.second.target == target && item.second.selector == selector;
    });
    std::erase_if(m_whenIdle,
                  [&](const Entry& entry) { return entry.target == target && entry.selector == selector; });
}

bool RunLoop::runIdleCall()
{
    if (m_whenIdle.empty())
        return false;
    // Taken out of the queue before it runs, since the call may itself file or cancel idle calls.
    Task call = std::move(m_whenIdle.front().call);
    m_whenIdle.pop_front();
    call();
    return true;
}

bool RunLoop::servesMode(RunLoopMode mode) const { return mode == RunLoopMode::Common || mode == m_mode; }

bool RunLoop::runPostedTasks()
{
    // Tasks kept back earlier go first, so they stay ahead of newer ones. Working on a local queue
    // also means that a task posted by one of these waits for the next pass instead of prolonging
    // this one.
    std::deque<Posted> tasks = std::move(m_keptForMode);
    m_keptForMode.clear();
    {
        std::lock_guard lock(m_postedMutex);
        std::move(m_posted.begin(), m_posted.end(), std::back_inserter(tasks));
        m_posted.clear();
    }
    // Once a task of a mode is kept back, later ones of that mode wait behind it, even when a
    // task on the way switches the loop into that mode.
    bool kept[3] = {};
    bool ran = false;
    for (auto& posted : tasks) {
        auto& modeKept = kept[static_cast<int>(posted.mode)];
        // Say the loop is in mode X with Y1, X1 and Y2 queued, and X1 switches it to Y. Y1 is
        // kept, X1 runs, and Y2 is kept although Y is now served, so the next pass runs Y1 before
        // Y2.
        if (!modeKept && servesMode(posted.mode)) {
            posted.task();
            ran = true;
        } else {
            modeKept = true;
            m_keptForMode.push_back(std::move(posted));
        }
    }
    return ran;
}

bool RunLoop::fireNextDue(Clock::TimePoint limit)
{
    // At most one entry fires per call: what it runs may change the schedule, which could leave
    // the iterator invalid.
    for (auto it = m_scheduled.begin(); it != m_scheduled.end() && it->first.when <= limit; ++it) {
        if (!servesMode(it->second.mode))
            continue;
        // Under a manual clock, time jumps to the entry's due time, so the call sees the moment it
        // was scheduled for and not the later limit.
        if (Clock::isManual() && it->first.when > Clock::now())
            Clock::advanceManual(it->first.when - Clock::now());
        // The timer's entry is not erased here, because tick refiles or removes it.
        if (auto timer = it->second.timer) {
            timer->tick();
        } else {
            // Moved out and erased first, so the call may cancel or file others for its target
            // without meeting its own entry.
            Task call = std::move(it->second.call);
            m_scheduled.erase(it);
            call();
        }
        return true;
    }
    return false;
}

std::optional<Clock::TimePoint> RunLoop::nextDueTime() const
{
    // Entries of a mode not being served are passed over; otherwise the loop would wake for a call
    // that it may not fire.
    for (const auto& [key, entry] : m_scheduled)
        if (servesMode(entry.mode))
            return key.when;
    return std::nullopt;
}

void RunLoop::runPending()
{
    runPostedTasks();
    dispatchExternal();
    while (fireNextDue(Clock::now())) {
    }
}

void RunLoop::advance(Clock::Duration by, const std::function<bool()>& until)
{
    const auto target = Clock::now() + by;
    const auto reached = [&] { return until && until(); };
    runPostedTasks();
    // From time 0 with by = 10 and entries at 3 and 12, the clock goes to 3, that call and the
    // tasks it posted run, and then the clock goes on to 10 with 12 still waiting. If until
    // becomes true the clock stays where it is and idle calls are not run.
    while (!reached() && fireNextDue(target))
        runPostedTasks();
    if (reached())
        return;
    if (Clock::now() < target)
        Clock::advanceManual(target - Clock::now());
    runPostedTasks();
    while (runIdleCall())
        runPostedTasks();
}

void RunLoop::waitForWork(Clock::TimePoint realDeadline)
{
    auto wakeAt = realDeadline;
    // A manual clock does not move while the thread sleeps, so its due times say nothing about
    // when to wake.
    if (!Clock::isManual()) {
        if (auto due = nextDueTime())
            wakeAt = std::min(wakeAt, *due);
    }
    std::unique_lock lock(m_postedMutex);
    auto realWake = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(wakeAt.time_since_epoch()));
    if (auto external = m_external) {
        // A post wakes the outside wait, so nothing posted after this check is missed.
        if (!m_posted.empty())
            return;
        // The lock must be released before the outside wait: post needs it to queue a task and
        // then wake that wait.
        lock.unlock();
        external->waitUntil(realWake);
        return;
    }
    // The condition is checked under the lock before sleeping, so a task posted just before this
    // point ends the wait at once, and a spurious wake-up does not.
    m_postedSignal.wait_until(lock, realWake, [&] { return !m_posted.empty(); });
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout)
{
    const auto deadline = std::chrono::time_point_cast<Clock::Duration>(std::chrono::steady_clock::now()) +
                          std::chrono::duration_cast<Clock::Duration>(realTimeout);
    while (!done()) {
        // The three results are gathered before any is tested, so one busy source does not keep
        // the others from their turn.
        const bool ranPosted = runPostedTasks();
        const bool ranDue = fireNextDue(Clock::now());
        const bool ranExternal = dispatchExternal();
        if (ranPosted || ranDue)
            continue;
        // Outside events that never stop coming (a page in a loop) do not hold the wait past its time.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        // Reached only when this round ran no posted task or due entry. Idle calls go one at a
        // time, so new work is looked for between them.
        if (runIdleCall())
            continue;
        if (ranExternal)
            continue;
        waitForWork(deadline);
    }
    // Asked once more, because outside events in the last round may have met the condition just as
    // time ran out.
    return done();
}

void RunLoop::run()
{
    // Cleared so that the loop can run again after an earlier stop. The 24 hours only bound one
    // wait; the outer loop starts another.
    m_stopped = false;
    while (!m_stopped)
        runUntil([this] { return m_stopped; }, std::chrono::hours(24));
}

void RunLoop::stop()
{
    // Posting wakes a sleeping loop and leaves the flag to be changed on the loop's own turn.
    post([this] { m_stopped = true; });
}

// Dropping a call can free what it owns, and that may file new calls (a view's layer tells its
// animations they stopped): the calls are taken out before they are dropped, until none is left.
void RunLoop::discardAll()
{
    for (;;) {
        // The containers are cleared after the move because a moved-from one has no promised
        // state. The locals are destroyed at the end of each round, and the next round collects
        // whatever that filed.
        auto scheduled = std::move(m_scheduled);
        m_scheduled.clear();
        auto whenIdle = std::move(m_whenIdle);
        m_whenIdle.clear();
        std::deque<Posted> posted = std::move(m_keptForMode);
        m_keptForMode.clear();
        {
            std::lock_guard lock(m_postedMutex);
            std::move(m_posted.begin(), m_posted.end(), std::back_inserter(posted));
            m_posted.clear();
        }
        if (scheduled.empty() && posted.empty() && whenIdle.empty())
            return;
        // A timer's callback goes too: it may own what owns the timer.
        for (auto& [key, entry] : scheduled) {
            if (entry.timer) {
                // Marks the timer as no longer filed, so a later invalidate or setFireDate returns
                // at once and does not look for an entry that is gone.
                entry.timer->m_valid = false;
                entry.timer->m_callback = nullptr;
            }
        }
    }
}

// ---- Timer

Timer::Timer(Clock::Duration interval, bool repeats, Callback callback)
    : m_interval(interval), m_repeats(repeats), m_callback(std::move(callback))
{
}

std::shared_ptr<Timer> Timer::scheduled(Clock::Duration interval, bool repeats, Callback callback,
                                        RunLoopMode mode)
{
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    RunLoop::Entry entry;
    entry.mode = mode;
    entry.target = timer.get();
    // The entry shares ownership, so a scheduled timer lives on even if the caller drops the
    // returned pointer.
    entry.timer = timer;
    timer->m_key = RunLoop::main().schedule(Clock::now() + interval, std::move(entry));
    return timer;
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    // The schedule may hold the last reference; without this one, unschedule could destroy the
    // timer before m_callback is cleared.
    auto keepAlive = shared_from_this();
    RunLoop::main().unschedule(m_key);
    m_callback = nullptr;
}

void Timer::setFireDate(Clock::TimePoint when)
{
    if (!m_valid)
        return;
    auto& loop = RunLoop::main();
    // Needs the entry to be filed, which m_valid stands for: invalidate, the tick of a one-shot
    // timer and discardAll clear it when they take the entry out. Moving the node keeps the entry
    // as it is and changes only its key.
    auto node = loop.m_scheduled.extract(m_key);
    m_key = {when, ++loop.m_sequence};
    node.key() = m_key;
    loop.m_scheduled.insert(std::move(node));
}

void Timer::tick()
{
    auto keepAlive = shared_from_this();
    if (m_repeats) {
        auto next = m_key.when + m_interval;
        const auto now = Clock::now();
        // Missed ticks are skipped and the rhythm kept: with interval 10, due at 100 and now 135,
        // next is 110, and 10 * (25 / 10 + 1) = 30 moves it to 140. A zero interval would divide
        // by zero, hence the first test.
        if (m_interval.count() > 0 && next <= now)
            next += m_interval * ((now - next) / m_interval + 1);
        // Refiled before the callback runs, so a callback that sets another date or invalidates
        // the timer has the last word.
        setFireDate(next);
    } else {
        m_valid = false;
        RunLoop::main().unschedule(m_key);
    }
    // Copy: the callback may invalidate the timer, which drops m_callback.
    if (auto callback = m_callback)
        callback(*this);
    // Releases what the callback captured once the timer has ended, whether it was a one-shot or
    // was invalidated during the call.
    if (!m_valid)
        m_callback = nullptr;
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (auto callback = m_callback)
        callback(*this);
    // An early fire uses up a one-shot timer, so it does not fire again when due; a repeating one
    // keeps its schedule. If the callback has already invalidated it, this does nothing.
    if (!m_repeats)
        invalidate();
}

} // namespace lumora

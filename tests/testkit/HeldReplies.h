#pragma once
// Holds back the stand-in's answers to chosen requests until the test lets them go, so that
// an older answer arrives after a newer one whatever the machine's load.
#include "tests/testkit/RequestsStarted.h"
#include "tests/testkit/ExchangeWait.h"
#include "tools/standin/StandinService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class HeldReplies {
public:
    using Which = std::function<bool(const lumora::ReceivedRequest&)>;

    HeldReplies(lumora::StandinService& service, Which which) : m_service(service)
    {
        // The gate keeps the state alive: a serving thread may still be leaving it after this goes.
        m_service.setRequestGate([state = m_state, which = std::move(which)](const lumora::ReceivedRequest& request) {
            if (!which(request))
                return;
            std::unique_lock lock(state->mutex);
            ++state->held;
            state->changed.notify_all();
            lumora::RunLoop::main().post([] {}); // wakes a main loop waiting for it
            state->changed.wait_for(lock, kExchangeWait, [&] { return state->released; });
        });
    }
    ~HeldReplies()
    {
        release();
        m_service.setRequestGate({});
    }
    HeldReplies(const HeldReplies&) = delete;
    HeldReplies& operator=(const HeldReplies&) = delete;

    // Serves the main loop until `count` chosen requests are being held (bounded real time): a
    // request may leave only once another's answer is in (a paid send, once its balance is read).
    bool waitUntilHeld(int count = 1)
    {
        return lumora::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(m_state->mutex);
                return m_state->held >= count;
            },
            kExchangeWait);
    }
    void release()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    // Serves the main loop until the client has handled (or cancelled) every request it started
    // since this was made but the held ones, and what is due now starts no further one (bounded
    // real time each). The held count is read afresh: a request on its way may be held after the
    // wait began.
    bool waitUntilOthersHandled()
    {
        for (;;) {
            const size_t started = m_started.started();
            if (!lumora::RunLoop::main().runUntil(
                    [&] {
                        std::lock_guard lock(m_state->mutex);
                        return m_started.unhandled() <= size_t(m_state->held);
                    },
                    kExchangeWait))
                return false;
            lumora::RunLoop::main().advance(lumora::seconds(0)); // an answer's follow-up due now
            if (m_started.started() == started)
                return true;
        }
    }
    // Lets the held answers go and serves the main loop until the client has handled (or
    // cancelled) every request it started since this was made, the held ones among them.
    bool releaseAndWaitUntilHandled()
    {
        release();
        return m_started.waitUntilHandled();
    }

    static Which method(std::string mtd)
    {
        return [mtd](const lumora::ReceivedRequest& r) { return lumora::fieldValue(r.fields, "mtd") == mtd; };
    }
    // A service call whose method's name holds `part`, as "addRoomBroadcast".
    static Which methodHolding(std::string part)
    {
        return [part](const lumora::ReceivedRequest& r) {
            return lumora::fieldValue(r.fields, "mtd").find(part) != std::string::npos;
        };
    }
    static Which path(std::string path)
    {
        return [path](const lumora::ReceivedRequest& r) { return r.path == path; };
    }
    // The requests `which` chooses but the first `passed` of them, which are answered at once.
    static Which after(int passed, Which which)
    {
        auto seen = std::make_shared<std::atomic<int>>(0);
        return [which = std::move(which), seen, passed](const lumora::ReceivedRequest& r) {
            return which(r) && seen->fetch_add(1) >= passed;
        };
    }
    // The first request that `which` chooses, alone: the later ones are answered at once.
    static Which first(Which which)
    {
        auto taken = std::make_shared<std::atomic<bool>>(false);
        return [which = std::move(which), taken](const lumora::ReceivedRequest& r) {
            return which(r) && !taken->exchange(true);
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
    };
    lumora::StandinService& m_service;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    RequestsStarted m_started;
};

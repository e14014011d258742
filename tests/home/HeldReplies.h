#pragma once
// Holds back the stand-in's answers to chosen requests until the test lets them go, so that
// an older answer can arrive after a newer one.
#include "platform/foundation/PercentEscapes.h"
#include "tools/standin/StandinService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class HeldReplies {
public:
    using Which = std::function<bool(const lumora::ReceivedRequest&)>;

    HeldReplies(lumora::StandinService& service, Which which) : m_service(service), m_which(std::move(which))
    {
        m_service.setRequestObserver([this](const lumora::ReceivedRequest& request, int) {
            if (!m_which(request))
                return;
            std::unique_lock lock(m_mutex);
            ++m_held;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
        });
    }
    ~HeldReplies()
    {
        release();
        m_service.setRequestObserver({});
    }

    // Waits (bounded real time) until `count` chosen requests are being held.
    bool waitUntilHeld(int count = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_held >= count; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    static Which method(std::string mtd)
    {
        return [mtd](const lumora::ReceivedRequest& r) { return lumora::fieldValue(r.fields, "mtd") == mtd; };
    }
    static Which path(std::string path)
    {
        return [path](const lumora::ReceivedRequest& r) { return r.path == path; };
    }

private:
    lumora::StandinService& m_service;
    Which m_which;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_released = false;
};

// The service calls received, in order: each call's method and decoded arguments.
struct ServiceCall {
    std::string mtd;
    nlohmann::json args;
};
inline std::vector<ServiceCall> serviceCalls(const lumora::StandinService& service)
{
    std::vector<ServiceCall> calls;
    for (const auto& request : service.requests())
        if (request.path == "/MServices.php")
            calls.push_back({lumora::fieldValue(request.fields, "mtd"),
                             nlohmann::json::parse(lumora::percentUnescape(lumora::fieldValue(request.fields, "args"))
                                                       .value_or("{}"),
                                                   nullptr, false)});
    return calls;
}

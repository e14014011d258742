#pragma once
#include "platform/net/HttpClient.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora::net {

class Transfer;

// The one thread that runs every asynchronous request on curl's multi interface. It hands each
// result to the main run loop, where the request's completion runs unless it was cancelled.
class NetworkThread {
public:
    static NetworkThread& shared();
    ~NetworkThread();

    struct Origin {
        uint64_t client = 0;
        RequestOwner owner = nullptr;
    };
    void start(Origin origin, std::unique_ptr<Transfer> transfer, HttpClient::Completion completion);
    // Cancels the requests of `origin` for which `matches(method, url)` holds.
    void cancel(Origin origin, const std::function<bool(const std::string& method, const std::string& url)>& matches);
    // The id the next request started will have; ids only grow.
    uint64_t nextRequestId() const;
    // Requests started with an id from `firstId` on whose completion has neither run nor been
    // cancelled yet.
    size_t unfinishedSince(uint64_t firstId) const;

private:
    struct Entry {
        Origin origin;
        std::string method;
        std::string url;
        HttpClient::Completion completion;
    };

    NetworkThread();
    void loop();
    void deliver(uint64_t id, HttpResult result);
    void deliverLater(uint64_t id, HttpResult result); // on the main loop


    mutable std::mutex m_mutex;
    std::map<uint64_t, Entry> m_entries; // started and not yet delivered or cancelled
    std::vector<std::pair<uint64_t, std::unique_ptr<Transfer>>> m_incoming;
    std::vector<uint64_t> m_cancelled;
    uint64_t m_nextId = 1;
    bool m_stopping = false;

    void* m_multi = nullptr; // CURLM*, touched by the network thread only after construction
    std::thread m_thread;
};

} // namespace lumora::net

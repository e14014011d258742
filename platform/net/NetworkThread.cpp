/*
 * Runs HTTP transfers side by side on one background thread and gives their results back on the
 * main loop. start and cancel change lists under m_mutex and wake the thread; loop swaps the lists
 * out, feeds curl and collects finished transfers. A result goes through deliverLater to deliver,
 * which looks its id up in m_entries: that map decides whether a completion still runs, so a
 * request cancelled while its result waits in the main loop stays silent.
 */
#include "platform/net/NetworkThread.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Transfer.h"

#include <curl/curl.h>

#include <iterator>

namespace lumora::net {

NetworkThread& NetworkThread::shared()
{
    static NetworkThread instance;
    return instance;
}

NetworkThread::NetworkThread()
{
    RunLoop::main(); // made first, so that it outlives this thread's last post
    ensureCurlReady();
    m_multi = curl_multi_init();
    // Like the phone's loading system: a few connections per host, the rest wait their turn.
    curl_multi_setopt(static_cast<CURLM*>(m_multi), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // Last, because loop reads m_multi as soon as the thread starts.
    m_thread = std::thread([this] { loop(); });
}

NetworkThread::~NetworkThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    m_thread.join();
    // Completions still waiting at exit hold their owners, which may cancel their requests as
    // they go: they go while this thread is still whole, outside its lock.
    decltype(m_entries) waiting;
    {
        std::lock_guard lock(m_mutex);
        waiting.swap(m_entries);
    }
    waiting.clear();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void NetworkThread::start(Origin origin, std::unique_ptr<Transfer> transfer, HttpClient::Completion completion)
{
    {
        std::lock_guard lock(m_mutex);
        uint64_t id = m_nextId++;
        // The entry and the transfer go in under one lock, so the thread cannot finish a request
        // whose id has no entry yet. Method and URL are copied for cancel, before the transfer is
        // moved away on the next line.
        m_entries[id] = Entry{origin, transfer->request().method, transfer->request().url, std::move(completion)};
        m_incoming.emplace_back(id, std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void NetworkThread::cancel(Origin origin, const std::function<bool(const std::string&, const std::string&)>& matches)
{
    std::vector<HttpClient::Completion> dropped; // destroyed outside the lock
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const Entry& e = it->second;
            // matches runs under the lock, so it must not call back into this object: m_mutex is
            // not recursive.
            if (e.origin.client == origin.client && e.origin.owner == origin.owner && matches(e.method, e.url)) {
                dropped.push_back(std::move(it->second.completion));
                m_cancelled.push_back(it->first);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!dropped.empty())
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

uint64_t NetworkThread::nextRequestId() const
{
    std::lock_guard lock(m_mutex);
    return m_nextId;
}

size_t NetworkThread::unfinishedSince(uint64_t firstId) const
{
    std::lock_guard lock(m_mutex);
    // Ids ascend, so the map's order is the starting order: with 3, 5 and 8 outstanding, a firstId
    // of 5 gives 2.
    return size_t(std::distance(m_entries.lower_bound(firstId), m_entries.end()));
}

void NetworkThread::deliver(uint64_t id, HttpResult result)
{
    HttpClient::Completion completion;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            return; // cancelled after the reply arrived
        // Moved out and erased before the call, so that the completion runs once, with the lock
        // free, and may itself start or cancel requests.
        completion = std::move(it->second.completion);
        m_entries.erase(it);
    }
    if (completion)
        completion(result);
}

void NetworkThread::deliverLater(uint64_t id, HttpResult result)
{
    RunLoop::main().post([this, id, r = std::move(result)]() mutable { deliver(id, std::move(r)); });
}

void NetworkThread::loop()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    std::map<CURL*, std::pair<uint64_t, std::unique_ptr<Transfer>>> running;
    auto drop = [&](CURL* handle) {
        curl_multi_remove_handle(multi, handle);
        running.erase(handle);
    };

    for (;;) {
        std::vector<std::pair<uint64_t, std::unique_ptr<Transfer>>> incoming;
        std::vector<uint64_t> cancelled;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            incoming.swap(m_incoming);
            cancelled.swap(m_cancelled);
        }
        for (auto& [key, transfer] : incoming) {
            uint64_t id = key; // a plain variable, so that lambdas may capture it
            CURL* handle = transfer->handle();
            if (auto cached = transfer->answerFromCache()) {
                deliverLater(id, std::move(*cached));
            } else if (handle && curl_multi_add_handle(multi, handle) == CURLM_OK) {
                running.emplace(handle, std::make_pair(id, std::move(transfer)));
            } else {
                deliverLater(id, transfer->finish(CURLE_FAILED_INIT));
            }
        }
        // Cancelled ids come after the incoming ones: a request started and cancelled between two
        // passes is in running by now and can be dropped.
        for (uint64_t id : cancelled) {
            auto it = std::find_if(running.begin(), running.end(), [id](const auto& r) { return r.second.first == id; });
            if (it != running.end())
                drop(it->first);
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = running.find(message->easy_handle);
            if (it == running.end())
                continue;
            uint64_t id = it->second.first;
            Transfer& transfer = *it->second.second;
            if (transfer.restartAfresh(message->data.result)) {
                curl_multi_remove_handle(multi, message->easy_handle);
                if (curl_multi_add_handle(multi, message->easy_handle) == CURLM_OK)
                    continue;
            }
            // finish reads from both the handle and the Transfer, so it must come before drop,
            // which destroys them.
            HttpResult result = transfer.finish(message->data.result);
            drop(message->easy_handle);
            deliverLater(id, std::move(result));
        }
        // Sleeps until a socket is ready, a curl timer is due or a second has passed. A wakeup
        // sent before this call still ends it at once, so a request queued after the swap above
        // does not wait out the second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // curl wants easy handles out of the multi before they are cleaned up, which happens when
    // running goes out of scope.
    for (auto& [handle, entry] : running)
        curl_multi_remove_handle(multi, handle);
}

} // namespace lumora::net

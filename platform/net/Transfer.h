#pragma once
#include "platform/net/CachedExchange.h"
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace lumora::net {

// One request as a curl easy handle, and the response it gathers. Used by the network thread
// and by synchronous sends alike; not thread-safe itself.
class Transfer {
public:
    explicit Transfer(HttpRequest request, ReplyCaps caps = {});
    // Gathers the body in `targetPath` + ".part", resuming from what is there already. Only one
    // download at a time writes to a target; another one fails at once.
    Transfer(HttpRequest request, std::string targetPath, ReplyCaps caps = {});
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Lets `cache` answer the request or keep its response. Before the transfer starts.
    void useCache(std::shared_ptr<URLCache> cache);
    // A fresh answer from the cache, so that nothing need be sent; otherwise nothing, and the
    // request revalidates what the cache holds, if it can. Called once, before the handle runs.
    std::optional<HttpResult> answerFromCache();

    // The easy handle, configured; nullptr when the transfer cannot start.
    CURL* handle() const { return m_easy; }
    const HttpRequest& request() const { return m_request; }
    // Once curl has ended the transfer with `code`: whether it should run again, as a download
    // asking for the whole file, because the server could not serve the rest of its part.
    // The handle is then ready to be run again.
    bool restartAfresh(CURLcode code);
    // The result once curl has ended the transfer with `code`.
    HttpResult finish(CURLcode code);

private:
    void configure();
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    void writeToFile(const char* data, size_t length);
    bool passesCap(size_t length, bool toFile) const;
    long statusSoFar() const;
    void finishDownload(std::optional<Error>& error);

    HttpRequest m_request;
    ReplyCaps m_caps;
    HttpResponse m_response;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;

    std::string m_targetPath; // empty unless downloading
    bool m_targetBusy = false; // another download holds the target
    uint64_t m_resumeFrom = 0; // the bytes of the part asked to be continued
    uint64_t m_received = 0;   // the body's bytes taken so far
    std::FILE* m_file = nullptr;
    bool m_fileFailed = false;
    bool m_bodyTooLarge = false; // in memory
    bool m_fileTooLarge = false; // a download's file, which is then dropped
    bool m_restarted = false;

    std::optional<CachedExchange> m_cacheExchange;
};

// Initialises curl once for the process; safe from any thread.
void ensureCurlReady();

// The URL-loading error of `code` for a failed transfer or an HTTP error status, described in
// the client's language.
Error urlError(long code, const std::string& url);

} // namespace lumora::net

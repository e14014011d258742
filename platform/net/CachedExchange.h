#pragma once
#include "platform/net/URLCache.h"

#include <memory>
#include <optional>

namespace lumora::net {

// The cache's part in one request: answers it from a fresh entry, turns it into a revalidation
// of a stale one, and keeps what the server sends that may be kept. A request that asks the
// network only (ReloadIgnoringLocalCacheData) is neither answered nor kept, but its successful
// change of a resource still drops what was kept for that URL.
class CachedExchange {
public:
    CachedExchange(std::shared_ptr<URLCache> cache, const HttpRequest& request);

    // A fresh stored answer; otherwise nothing, and revalidationHeaders() says what to send.
    std::optional<HttpResult> answerFromCache();
    const Parameters& revalidationHeaders() const { return m_revalidation; }
    // What the requester gets for what the server sent: a 304 to a revalidation becomes the
    // stored response; a storable answer is kept; a successful change of the resource (a POST,
    // say) drops what was kept for its URL.
    HttpResult complete(HttpResult fromNetwork);

private:
    bool networkOnly() const;

    std::shared_ptr<URLCache> m_cache;
    HttpRequest m_request; // without its body: only its method, URL, headers and policy matter
    std::optional<CachedURLResponse> m_stale;
    Parameters m_revalidation;
};

} // namespace lumora::net

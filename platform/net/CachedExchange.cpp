/*
 * Wraps one network request with cache work before and after it. answerFromCache runs first and
 * either ends the request or leaves a stale entry and its headers behind; complete then uses that
 * entry to interpret the server's reply.
 */
#include "platform/net/CachedExchange.h"

#include "platform/foundation/Clock.h"
#include "platform/net/HttpCachePolicy.h"

namespace lumora::net {

CachedExchange::CachedExchange(std::shared_ptr<URLCache> cache, const HttpRequest& request)
    : m_cache(std::move(cache))
{
    m_request.method = request.method;
    m_request.url = request.url;
    m_request.headers = request.headers;
    m_request.cachePolicy = request.cachePolicy;
}

bool CachedExchange::networkOnly() const
{
    return m_request.cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
}

std::optional<HttpResult> CachedExchange::answerFromCache()
{
    if (networkOnly() || !mayAnswerFromCache(m_request))
        return std::nullopt;
    auto entry = m_cache->cachedResponse(m_request);
    if (!entry)
        return std::nullopt;
    if (isFresh(*entry, Clock::wallNow()))
        return HttpResult{std::move(entry->response), std::nullopt};
    m_revalidation = net::revalidationHeaders(entry->response);
    // Without headers to revalidate by, the stale entry is useless and the request goes out as an
    // ordinary one.
    if (!m_revalidation.empty())
        m_stale = std::move(entry);
    return std::nullopt;
}

HttpResult CachedExchange::complete(HttpResult fromNetwork)
{
    if (fromNetwork.error)
        return fromNetwork;
    // Tested before networkOnly, so a change made by a network-only request also drops the kept
    // response.
    if (invalidatesKeptResponse(m_request)) {
        m_cache->removeCachedResponse(m_request);
        return fromNetwork;
    }
    if (networkOnly())
        return fromNetwork;
    const auto now = Clock::wallNow();
    // A 304 with no stale entry held is passed on as it came. Otherwise the merged response is
    // stored with the current time, which restarts its age.
    if (m_stale && fromNetwork.response.statusCode == 304) {
        CachedURLResponse confirmed{refreshedBy(m_stale->response, fromNetwork.response), now};
        m_cache->storeCachedResponse(confirmed, m_request);
        return HttpResult{std::move(confirmed.response), std::nullopt};
    }
    m_cache->storeCachedResponse(CachedURLResponse{fromNetwork.response, now}, m_request);
    return fromNetwork;
}

} // namespace lumora::net

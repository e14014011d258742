/*
 * Sends a song search as a GET and turns a reply body into hits. connect builds the address, gives
 * the request a number and hands the raw outcome to the caller, who passes the body to
 * parseSearchPage as a separate step. The answer is compared with the current number when it
 * comes, and disconnect raises that number besides cancelling.
 */
#include "gifts/SongSearchConnection.h"

#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/URLEncoder.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::string SongSearchConnection::serializeURL(const std::string& base, const Parameters& params)
{
    // A base ending in "search.php" gets "?", one ending in "search.php?v=1" gets "&".
    std::string url = base + (base.find('?') == std::string::npos ? "?" : "&");
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first)
            url += '&';
        first = false;
        // Only the value is escaped; a key goes in as it stands.
        url += key + "=" + URLEncoder::encode(value);
    }
    return url;
}

std::string SongSearchConnection::searchURL() { return ClientConfig::songSearchHost() + kPath; }

std::optional<SongSearchConnection::Hits> SongSearchConnection::parseSearchPage(const std::vector<uint8_t>& body)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object and
    // so fails the next test.
    auto reply = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!reply.is_object() || jsonInt(reply, "status") != 1 || !jsonArray(reply, "data"))
        return std::nullopt;
    // An empty `data` list gives an empty Hits, not nullopt, so the caller can tell "no song
    // found" from an unreadable reply.
    Hits hits;
    for (const auto* entry : jsonObjects(reply, "data"))
        hits.push_back(SearchSongInfo::fromSearchHit(*entry));
    return hits;
}

void SongSearchConnection::connect(const std::string& baseURL, const std::optional<std::string>& keyword, int page,
                                   Finished finished)
{
    HttpRequest request;
    request.url = serializeURL(baseURL, HttpRequestMethod::packageGetSearchSongList(keyword, page, kPageSize));
    request.timeout = std::chrono::seconds(60);
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    // Each search is one the user asked for: one whose connection drops fails, and only the user
    // asks again, never the transport (which would try every kept-alive connection in turn).
    request.sendOnce = true;
    m_running = true;
    const uint64_t connection = ++m_connection;
    m_client.enqueue(this, std::move(request),
                     [this, connection, finished = std::move(finished)](const HttpResult& result) {
                         if (connection != m_connection)
                             return;
                         // Cleared before the callback runs, so that a search started from inside
                         // it keeps its own running mark.
                         m_running = false;
                         if (result.ok())
                             finished(result.response.body, std::nullopt);
                         else
                             finished(std::nullopt, result.error);
                     });
}

void SongSearchConnection::disconnect()
{
    m_client.cancel(this);
    m_running = false;
    // An answer that still arrives after the cancel carries the old number and is dropped.
    ++m_connection;
}

#pragma once
#include "gifts/SongInfo.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The song search: a plain GET to the song search host, answered by the network alone (nothing
// is taken from or kept in the cache), 60-second time-out, sent once: a dropped connection fails
// it. At most one search runs; a search cut off by disconnect() calls nothing.
class SongSearchConnection {
public:
    static constexpr const char* kPath = "/new/app/i/search.php";
    static constexpr int kPageSize = 15;
    // The reply body, or nothing and the error when the search failed (transport, time-out,
    // HTTP error).
    using Finished = std::function<void(const std::optional<std::vector<uint8_t>>& body,
                                        const std::optional<lumora::Error>& error)>;
    using Hits = std::vector<std::shared_ptr<SearchSongInfo>>;

    SongSearchConnection() = default;
    ~SongSearchConnection() { disconnect(); }
    SongSearchConnection(const SongSearchConnection&) = delete;
    SongSearchConnection& operator=(const SongSearchConnection&) = delete;

    // The base, then "&" when it already has a query or "?" when not, then key=value pairs
    // joined by "&", each value percent-escaped from UTF-8 (reserved characters included).
    static std::string serializeURL(const std::string& base, const lumora::Parameters& params);
    // The configured host's search address.
    static std::string searchURL();
    // The hits of one reply page; nothing unless it is a JSON object with `status` 1 and a
    // `data` list.
    static std::optional<Hits> parseSearchPage(const std::vector<uint8_t>& body);

    // Starts the search of `keyword` (none: no keyword sent) for `page` at `baseURL`.
    void connect(const std::string& baseURL, const std::optional<std::string>& keyword, int page, Finished finished);
    // Cancels the running search, if any.
    void disconnect();
    bool isRunning() const { return m_running; }

private:
    lumora::HttpClient m_client{"http://127.0.0.1/"}; // every request carries its absolute URL
    bool m_running = false;
    uint64_t m_connection = 0; // counts connects, so that a late answer of an older one is not taken
};

#include "platform/net/HttpCachePolicy.h"

#include "platform/net/AsciiCase.h"
#include "platform/net/URLCache.h"

#include <curl/curl.h>

#include <charconv>
#include <limits>
#include <map>
#include <optional>

namespace lumora::net {

namespace {

using std::chrono::system_clock;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Calls `each` with every non-empty item, trimmed, of a comma-separated header value.
template <typename Each>
void forEachListItem(std::string_view list, Each each)
{
    while (!list.empty()) {
        auto comma = list.find(',');
        if (std::string_view item = trimmed(list.substr(0, comma)); !item.empty())
            each(item);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
}

// The directives of every header named `name` ("Cache-Control", "Pragma"), lower-cased, with
// their values unquoted; the first of a repeated directive wins.
std::map<std::string, std::string> directives(const Parameters& headers, std::string_view name)
{
    std::map<std::string, std::string> out;
    for (const auto& [field, value] : headers) {
        if (!equalsIgnoringCase(field, name))
            continue;
        forEachListItem(value, [&](std::string_view item) {
            auto equals = item.find('=');
            std::string_view argument = equals == std::string_view::npos ? std::string_view() : trimmed(item.substr(equals + 1));
            if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
                argument = argument.substr(1, argument.size() - 2);
            out.emplace(lowercased(trimmed(item.substr(0, equals))), std::string(argument));
        });
    }
    return out;
}

// Seconds as a delta-seconds field gives them; nothing when the text is not one.
std::optional<long long> deltaSeconds(std::string_view text)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && end == text.data() + text.size())
        return std::numeric_limits<int32_t>::max(); // "a very large value" is as good as forever
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// An HTTP date in any of the three forms servers use; nothing when it is not one.
std::optional<system_clock::time_point> httpDate(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    time_t seconds = curl_getdate(text.c_str(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return system_clock::from_time_t(seconds);
}

system_clock::duration freshnessLifetime(const HttpResponse& response, system_clock::time_point receivedAt)
{
    auto control = directives(response.headers, "Cache-Control");
    if (control.contains("no-cache"))
        return {};
    if (auto maxAge = control.find("max-age"); maxAge != control.end())
        return std::chrono::seconds(deltaSeconds(maxAge->second).value_or(0));
    // Without a word from the server there is no freshness (no guessing from Last-Modified);
    // an Expires that is not a date (often "0") means already expired.
    auto expires = httpDate(response.header("Expires"));
    if (!expires)
        return {};
    return *expires - httpDate(response.header("Date")).value_or(receivedAt);
}

system_clock::duration currentAge(const CachedURLResponse& entry, system_clock::time_point now)
{
    const HttpResponse& response = entry.response;
    system_clock::duration apparent{};
    if (auto date = httpDate(response.header("Date")))
        apparent = std::max(system_clock::duration{}, entry.receivedAt - *date);
    system_clock::duration reported = std::chrono::seconds(deltaSeconds(trimmed(response.header("Age"))).value_or(0));
    return std::max(apparent, reported) + (now - entry.receivedAt);
}

} // namespace

std::string cacheKeyOf(const HttpRequest& request) { return request.url.substr(0, request.url.find('#')); }

bool mayAnswerFromCache(const HttpRequest& request)
{
    if (request.method != "GET")
        return false;
    auto control = directives(request.headers, "Cache-Control");
    if (control.contains("no-cache") || control.contains("no-store") || directives(request.headers, "Pragma").contains("no-cache"))
        return false;
    if (auto maxAge = control.find("max-age"); maxAge != control.end() && deltaSeconds(maxAge->second).value_or(0) == 0)
        return false;
    for (const char* own : {"Range", "If-Range", "If-None-Match", "If-Modified-Since"})
        if (findHeader(request.headers, own))
            return false;
    return true;
}

bool invalidatesKeptResponse(const HttpRequest& request)
{
    for (const char* safe : {"GET", "HEAD", "OPTIONS", "TRACE"})
        if (request.method == safe)
            return false;
    return true;
}

bool mayStore(const HttpRequest& request, const CachedURLResponse& entry)
{
    const HttpResponse& response = entry.response;
    if (request.method != "GET" || response.statusCode != 200 || findHeader(request.headers, "Range"))
        return false;
    if (directives(request.headers, "Cache-Control").contains("no-store"))
        return false;
    auto control = directives(response.headers, "Cache-Control");
    if (control.contains("no-store"))
        return false;
    // The transport picks the content coding itself, the same for every request; any other
    // header the answer varies by would need matching, so such answers are not kept.
    bool variesByOthers = false;
    for (const auto& [field, value] : response.headers)
        if (equalsIgnoringCase(field, "Vary"))
            forEachListItem(value, [&](std::string_view name) { variesByOthers |= !equalsIgnoringCase(name, "Accept-Encoding"); });
    if (variesByOthers)
        return false;
    const bool revalidatable = !revalidationHeaders(response).empty();
    return revalidatable || freshnessLifetime(response, entry.receivedAt) > system_clock::duration{};
}

bool isFresh(const CachedURLResponse& entry, system_clock::time_point now)
{
    if (now < entry.receivedAt)
        return false; // the clock was set back: how long it was kept is unknown
    return currentAge(entry, now) < freshnessLifetime(entry.response, entry.receivedAt);
}

Parameters revalidationHeaders(const HttpResponse& stored)
{
    Parameters out;
    if (auto etag = stored.header("ETag"); !etag.empty())
        out.emplace_back("If-None-Match", etag);
    if (auto modified = stored.header("Last-Modified"); !modified.empty())
        out.emplace_back("If-Modified-Since", modified);
    return out;
}

HttpResponse refreshedBy(const HttpResponse& stored, const HttpResponse& notModified)
{
    // These describe the 304's own (empty) message, not the stored body.
    static constexpr std::string_view kOwnFraming[] = {"Content-Length", "Content-Encoding", "Transfer-Encoding",
                                                       "Content-Range", "Connection", "Keep-Alive"};
    Parameters updates;
    std::copy_if(notModified.headers.begin(), notModified.headers.end(), std::back_inserter(updates), [](const auto& h) {
        return std::none_of(std::begin(kOwnFraming), std::end(kOwnFraming),
                            [&](std::string_view own) { return equalsIgnoringCase(h.first, own); });
    });
    HttpResponse out = stored;
    for (const auto& update : updates)
        std::erase_if(out.headers, [&](const auto& h) { return equalsIgnoringCase(h.first, update.first); });
    out.headers.insert(out.headers.end(), updates.begin(), updates.end());
    return out;
}

} // namespace lumora::net

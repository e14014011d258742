/*
 * Filters a song catalogue by keyword and cuts one page out of the matches. The filter runs over
 * the whole catalogue before paging, so pages count matches and not catalogue entries. Paging
 * numbers go through boundedNumber(), which swaps anything unusable for a default instead of
 * failing the search.
 */
#include "tools/standin/SongSearch.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace lumora {
namespace {

// A decimal field between 1 and `most`, or `fallback` when it is absent or no such number.
long long boundedNumber(const FormFields& query, const char* name, long long fallback, long long most)
{
    auto it = query.find(name);
    if (it == query.end())
        return fallback;
    long long value = 0;
    const std::string& text = it->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a", an empty text and one too large for long long all
    // give the fallback. A value out of range is not clamped, so a pageSize of 200 becomes 15, not
    // 100.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return fallback;
    return value;
}

} // namespace

nlohmann::json searchSongs(const nlohmann::json& catalogue, const FormFields& query)
{
    auto cmd = query.find("cmd");
    // A catalogue that could not be parsed is no array either, so it ends here with status 0. A
    // search that finds nothing has status 1 and empty data.
    if (cmd == query.end() || cmd->second != "300" || !catalogue.is_array())
        return {{"status", 0}, {"data", nlohmann::json::array()}};
    auto keyword = query.find("keyword");
    nlohmann::json hits = nlohmann::json::array();
    for (const auto& song : catalogue) {
        auto name = song.find("filename");
        if (name == song.end() || !name->is_string())
            continue;
        // The match is on bytes, so case counts. No keyword, or an empty one, matches each song
        // that has a filename.
        if (keyword == query.end() || name->get_ref<const std::string&>().find(keyword->second) != std::string::npos)
            hits.push_back(song);
    }
    long long pageSize = boundedNumber(query, "pageSize", 15, 100);
    long long page = boundedNumber(query, "page", 1, 1'000'000);
    nlohmann::json data = nlohmann::json::array();
    // Page 2 of 15 takes the hits 15 to 29. With the bounds above the product is at most
    // 100,000,000, and a page past the end gives empty data.
    for (long long i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<long long>(hits.size()); ++i)
        data.push_back(hits[i]);
    return {{"status", 1}, {"data", data}};
}

} // namespace lumora

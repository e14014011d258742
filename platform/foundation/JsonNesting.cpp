/*
 * Measures how deeply JSON nests, as text before parsing or as a value already built, and parses
 * only text within the limit. jsonParse() must run the scan first, because the depth has to be
 * known before a value is built.
 */
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace lumora {

bool jsonNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (char c : text) {
        if (inText) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, "[[1]]" passes and "[[[" fails at its third bracket.
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

bool jsonNestingWithin(const nlohmann::json& value, int limit)
{
    // Each entry pairs a value with the number of containers around it, replacing the call stack
    // with heap memory.
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        auto [node, above] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        if (above + 1 > limit)
            return false;
        for (const auto& item : *node)
            pending.emplace_back(&item, above + 1);
    }
    return true;
}

bool jsonNestingAcceptable(std::string_view text)
{
    if (jsonNestingWithin(text))
        return true;
    Log::write("JSON nested deeper than " + std::to_string(kMostNesting) + " levels refused");
    return false;
}

std::optional<nlohmann::json> jsonParse(std::string_view text)
{
    if (!jsonNestingAcceptable(text))
        return std::nullopt;
    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace lumora

/*
 * Reads call arguments leniently, falling back to a default instead of failing on a missing or
 * unsuitable value, and builds the reply envelopes.
 */
#include "tools/standin/MethodArgs.h"

namespace lumora {

std::string textArg(const nlohmann::json& args, const char* name)
{
    if (!args.is_object())
        return {};
    auto value = args.find(name);
    if (value == args.end())
        return {};
    if (value->is_string())
        return value->get<std::string>();
    // The number 12 becomes "12"; a boolean, null, list or object becomes "".
    return value->is_number() ? value->dump() : std::string();
}

int intArg(const nlohmann::json& args, const char* name, int fallback)
{
    auto value = args.find(name);
    if (value == args.end())
        return fallback;
    if (value->is_number_integer())
        return value->get<int>();
    if (value->is_string()) {
        try {
            // stoi throws when no number leads the text or it exceeds int, and both end in the
            // fallback; "12abc" reads as 12.
            return std::stoi(value->get<std::string>());
        } catch (...) {
        }
    }
    return fallback;
}

nlohmann::json success(nlohmann::json data) { return {{"status", 1}, {"data", std::move(data)}}; }

nlohmann::json refusal(const std::string& text) { return refusal(0, text); }
nlohmann::json refusal(int status, const std::string& text) { return {{"status", status}, {"errorcode", text}}; }

} // namespace lumora

#include "shell/app/BrowserBridgeCall.h"

#include "service/URLEncoder.h"

namespace {

constexpr std::string_view kMethodMarker = "native://mobile?method='";
constexpr std::string_view kArgsMarker = "'&args='";

} // namespace

std::optional<BrowserBridgeCall> BrowserBridgeCall::parse(std::string_view promptText)
{
    // A text that does not decode is read as it stands.
    const std::string text = URLEncoder::decode(promptText).value_or(std::string(promptText));
    const size_t method = text.find(kMethodMarker);
    if (method == std::string::npos)
        return std::nullopt;
    const size_t methodStart = method + kMethodMarker.size();
    const size_t args = text.find(kArgsMarker, methodStart);
    if (args == std::string::npos || !text.ends_with('\''))
        return std::nullopt;
    const size_t argsStart = args + kArgsMarker.size();
    if (argsStart > text.size() - 1)
        return std::nullopt; // the closing quote is the args marker's own
    return BrowserBridgeCall{text.substr(methodStart, args - methodStart),
                             text.substr(argsStart, text.size() - 1 - argsStart)};
}

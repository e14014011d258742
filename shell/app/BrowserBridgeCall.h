#pragma once
#include <optional>
#include <string>
#include <string_view>

// A call of the client by a page of the browser, as its prompt text names it:
// native://mobile?method='<method>'&args='<args>' (possibly percent-encoded).
struct BrowserBridgeCall {
    std::string method;
    std::string args;

    // Nothing for a text that is not such a call.
    static std::optional<BrowserBridgeCall> parse(std::string_view promptText);
};

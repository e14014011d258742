/*
 * Turns a finished HTTP result into parsed JSON and a result whose error also covers the content.
 * The body is parsed before anything else, then an error already present is passed on, and only a
 * reply without one is judged by content type and syntax.
 */
#include "platform/net/JsonReply.h"

#include "platform/foundation/JsonNesting.h"
#include "platform/net/AsciiCase.h"
#include "platform/net/ErrorTexts.h"

#include <array>
#include <cctype>

namespace lumora::net {

namespace {

std::string mediaType(const std::string& contentType)
{
    // "Text/HTML; charset=utf-8" becomes "text/html"; without a semicolon the whole value is used.
    std::string type = lowercased(contentType.substr(0, contentType.find(';')));
    std::erase_if(type, [](unsigned char c) { return std::isspace(c); });
    return type;
}

bool acceptable(const std::string& type)
{
    static constexpr std::array<std::string_view, 5> kTypes = {
        "application/json", "text/json", "text/javascript", "text/html", "text/plain"};
    // A missing Content-Type arrives as an empty string and is refused.
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

Error serializationError(long code)
{
    return Error{kResponseSerializationErrorDomain, code,
                 {{"description", networkErrorText(kResponseSerializationErrorDomain, code)}}};
}

} // namespace

std::pair<nlohmann::json, HttpResult> readJSONReply(HttpResult result)
{
    const std::string_view text(reinterpret_cast<const char*>(result.response.body.data()), result.response.body.size());
    // Nested too deep to be handled safely, a reply is JSON all the same but holds nothing usable.
    const bool tooDeep = !jsonNestingAcceptable(text);
    nlohmann::json json = tooDeep ? nlohmann::json() : nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const bool parsed = tooDeep || !json.is_discarded();
    // A failed parse, which includes an empty body, leaves a discarded value; callers get null
    // instead.
    if (!parsed)
        json = nullptr;
    // The earlier error is kept, and the JSON goes with it so that callers can read an error body
    // of any content type.
    if (result.error)
        return {std::move(json), std::move(result)};

    std::string type = mediaType(result.response.header("Content-Type"));
    if (!acceptable(type)) {
        json = nullptr;
        result.error = serializationError(ResponseErrorUnacceptableContentType);
        result.error->userInfo["contentType"] = type;
    } else if (!parsed)
        result.error = serializationError(ResponseErrorNotJSON);
    return {std::move(json), std::move(result)};
}

} // namespace lumora::net

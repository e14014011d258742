/*
 * Decodes a prompt's text, cuts the method and arguments out of it, and reads the user from those
 * arguments. Searching starts after decoding, since the quotes and "args=" may be percent-encoded.
 */
#include "room/ChatPagePrompt.h"

#include "service/JsonRead.h"
#include "service/URLEncoder.h"

std::optional<ChatPagePrompt> ChatPagePrompt::parse(std::string_view promptText)
{
    const auto decoded = URLEncoder::decode(promptText);
    if (!decoded)
        return std::nullopt;
    const std::string& text = *decoded;
    const auto argsAt = text.find("args=");
    if (argsAt == std::string::npos)
        return std::nullopt;
    const auto first = text.find('\'');
    const auto last = text.rfind('\'');
    // Equal positions mean there is just one quote, which encloses nothing.
    if (first == std::string::npos || last == first)
        return std::nullopt;

    ChatPagePrompt prompt;
    prompt.method = text.substr(first + 1, last - first - 1);
    // Arguments that fail to parse or are no object leave the empty default, and the method still
    // goes through.
    if (auto args = lumora::jsonParse(std::string_view(text).substr(argsAt + 5)); args && args->is_object())
        prompt.args = std::move(*args);
    return prompt;
}

std::optional<AudienceInfo> ChatPagePrompt::user(const std::string& viewerUserId) const
{
    AudienceInfo user;
    user.userid = lumora::jsonTextOr(args, "userId");
    if (user.userid.empty() || user.userid == viewerUserId)
        return std::nullopt;
    user.nickname = lumora::jsonTextOr(args, "userName");
    user.richlevel = lumora::jsonInt(args, "richLevel");
    return user;
}

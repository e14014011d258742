/*
 * Writes a ReturnLink as URL text and reads such text back. url() escapes the name and value of
 * each field, so parse() can split on '&' and '=' first and unescape the pieces afterwards. Scheme
 * and action pass through as they are in both directions.
 */
#include "platform/sdk/ReturnLink.h"

#include "platform/foundation/PercentEscapes.h"

namespace lumora {

std::string ReturnLink::url() const
{
    std::string text = scheme + "://" + action;
    char separator = '?';
    for (const auto& [name, value] : fields) {
        text += separator + percentEscape(name) + "=" + percentEscape(value);
        separator = '&';
    }
    return text;
}

std::optional<ReturnLink> ReturnLink::parse(const std::string& url)
{
    auto mark = url.find("://");
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    ReturnLink link;
    link.scheme = url.substr(0, mark);
    std::string rest = url.substr(mark + 3);
    auto question = rest.find('?');
    link.action = rest.substr(0, question);
    if (question == std::string::npos)
        return link;
    std::string query = rest.substr(question + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            auto name = percentUnescape(pair.substr(0, equals));
            auto value = percentUnescape(equals == std::string::npos ? std::string() : pair.substr(equals + 1));
            if (!name || !value)
                return std::nullopt;
            // Only the first '=' splits, so "a=b=c" gives a the value "b=c"; a pair without '='
            // has an empty value, and a repeated name keeps its last one.
            link.fields[*name] = *value;
        }
        start = end + 1;
    }
    return link;
}

std::string ReturnLink::field(const std::string& name) const
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

} // namespace lumora

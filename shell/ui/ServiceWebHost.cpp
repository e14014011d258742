/*
 * Cuts the lower-cased host and port out of an address by plain text search, without checking that
 * they are well formed.
 */
#include "shell/ui/ServiceWebHost.h"

#include "service/ClientConfig.h"

#include <algorithm>
#include <cctype>

std::string serviceWebHost()
{
    return urlHost(ClientConfig::webRoot());
}

std::string urlHost(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    std::string_view authority = url.substr(scheme + 3);
    // Cutting here first keeps an '@' in the path out of the search below: "u:p@Host:80/a@b" after
    // the scheme gives "host:80".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // user:password@ never names the host
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string host(authority);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

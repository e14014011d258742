/*
 * Cuts an address down to its last path component, unescapes it and splits off the extension,
 * refusing unusable names.
 */
#include "gifts/GiftArchiveName.h"

#include "platform/foundation/PercentEscapes.h"

namespace {

bool usableName(const std::string& name)
{
    // The length 3 keeps the NUL in the set.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

std::optional<GiftArchiveName> giftArchiveName(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) {
        // Without a path there is no name; otherwise the host would pass for one.
        auto path = url.find('/', scheme + 3);
        url = path == std::string_view::npos ? std::string_view() : url.substr(path);
    }
    auto slash = url.rfind('/');
    // Unescaped after the cut, so an escaped slash stays in the name and is refused.
    auto name = lumora::percentUnescape(slash == std::string_view::npos ? url : url.substr(slash + 1));
    if (!name || !usableName(*name))
        return std::nullopt;
    auto dot = name->rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    std::string folder = name->substr(0, dot);
    // "...zip" would give the folder "..".
    if (!usableName(folder))
        return std::nullopt;
    return GiftArchiveName{*name, folder};
}

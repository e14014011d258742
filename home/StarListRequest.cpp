/*
 * Picks the service request for a list from its type name: the home list, one of the user's own
 * lists, or a live category.
 */
#include "home/StarListRequest.h"

#include "service/HttpRequestMethod.h"

#include <array>

namespace {

// The categories of the live list, whose `type` argument is their place here plus one.
constexpr std::array<const char*, 5> kLiveListTypes = {"nova", "famous", "giant", "super", "artist"};

} // namespace

// starListRequest uses this same test to choose the user's own lists, so a name added here changes
// its request too.
bool starListNeedsLogin(const std::string& type)
{
    return type == "follow" || type == "manager" || type == "history";
}

std::optional<lumora::Parameters> starListRequest(const std::string& type, int page, int pageSize)
{
    if (type == "lumorabanner")
        return HttpRequestMethod::packageGetHomeLiveListWithPage(page, pageSize);
    if (starListNeedsLogin(type))
        return HttpRequestMethod::packageGetMyInfoList(type, page, pageSize);
    // The order of kLiveListTypes is part of the request: "giant", at index 2, is sent as 3.
    for (size_t i = 0; i < kLiveListTypes.size(); ++i)
        if (type == kLiveListTypes[i])
            return HttpRequestMethod::packageGetLiveList(static_cast<int>(i) + 1, page, pageSize);
    return std::nullopt;
}

/*
 * Builds the signed form fields for the home lists, star search, rankings and fans. The builders
 * keep no state of their own: each picks a service method name and, where needed, a few arguments,
 * and leaves signing to the shared envelope code. The session and device are read at the moment of
 * building, so fields made before a session change still carry the old session.
 */
#include "service/HttpRequestMethod.h"

#include "service/ServiceArgs.h"

using Parameters = HttpRequestMethod::Parameters;

// Unlike the other calls without parameters here, this one sends an argument, the fixed "isNew" of
// "1".
Parameters HttpRequestMethod::packageGetIndexInfo()
{
    return signedCall("MobileService.IndexService.getIndexInfo", ServiceArgs().always("isNew", "1"));
}

// type is a number here, so it is part of every request; in packageGetMyInfoList it is a text, and
// nil leaves it out.
Parameters HttpRequestMethod::packageGetLiveList(int type, int page, int size)
{
    return signedCall("MobileService.IndexService.getLiveList",
        ServiceArgs().decimal("type", type).decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageGetMyInfoList(const Text& type, int page, int size)
{
    return signedCall("MobileService.IndexService.getMyInfoList",
        ServiceArgs().text("type", type).decimal("page", page).decimal("pageSize", size));
}

// Takes no type; the service method alone selects the list.
Parameters HttpRequestMethod::packageGetHomeLiveListWithPage(int page, int size)
{
    return signedCall("MobileService.IndexService.getPopularLiveRoomList",
        ServiceArgs().decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageGetRecommandStar()
{
    return packageUniversalDictionary("MobileService.StarService.getRecStar", std::nullopt);
}

// The keyword travels under "str", whereas the fan and follow lists use "keyword".
Parameters HttpRequestMethod::packageGetStarByKeyword(const Text& keyword)
{
    return signedCall("MobileService.StarService.getSomeStar", ServiceArgs().text("str", keyword));
}

// The four star rankings and the four richer rankings below differ just in service and method
// name. They pass nil arguments, which the envelope sends as an encoded "{}", and offer no paging.
Parameters HttpRequestMethod::packageGetDayOfStar()
{
    return packageUniversalDictionary("MobileService.StarService.getDay", std::nullopt);
}

Parameters HttpRequestMethod::packageGetWeekOfStar()
{
    return packageUniversalDictionary("MobileService.StarService.getWeek", std::nullopt);
}

Parameters HttpRequestMethod::packageGetMonthOfStar()
{
    return packageUniversalDictionary("MobileService.StarService.getMonth", std::nullopt);
}

Parameters HttpRequestMethod::packageGetSuperOfStar()
{
    return packageUniversalDictionary("MobileService.StarService.getSuper", std::nullopt);
}

Parameters HttpRequestMethod::packageGetDayOfRicher()
{
    return packageUniversalDictionary("MobileService.RichService.getDay", std::nullopt);
}

Parameters HttpRequestMethod::packageGetWeekOfRicher()
{
    return packageUniversalDictionary("MobileService.RichService.getWeek", std::nullopt);
}

Parameters HttpRequestMethod::packageGetMonthOfRicher()
{
    return packageUniversalDictionary("MobileService.RichService.getMonth", std::nullopt);
}

Parameters HttpRequestMethod::packageGetSuperOfRicher()
{
    return packageUniversalDictionary("MobileService.RichService.getSuper", std::nullopt);
}

// This week and last week are separate service methods, not one method with a week argument, so a
// change to the paging belongs in both builders.
Parameters HttpRequestMethod::packageGetCurWeekCharts(int page, int size)
{
    return signedCall("MobileService.GiftWeekStarService.getNowWeekCharts",
        ServiceArgs().decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageGetLastWeekCharts(int page, int size)
{
    return signedCall("MobileService.GiftWeekStarService.getLastWeekCharts",
        ServiceArgs().decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageGetUserGiftRank(const Text& userId, int page, int size)
{
    return signedCall("MobileService.UserExtService.getUserGiftRank",
        ServiceArgs().text("userId", userId).decimal("page", page).decimal("pageSize", size));
}

// userId is added with ifNonEmpty, while packageGetUserGiftRank adds it with text. The three fans
// builders share this choice, so keep them alike.
Parameters HttpRequestMethod::packageGetLiveFans(const Text& userId)
{
    return signedCall("MobileService.FansService.getLiveFans", ServiceArgs().ifNonEmpty("userId", userId));
}

Parameters HttpRequestMethod::packageGet30daysFans(const Text& userId)
{
    return signedCall("MobileService.FansService.getThirtydaysFans", ServiceArgs().ifNonEmpty("userId", userId));
}

Parameters HttpRequestMethod::packageGetSuperFans(const Text& userId)
{
    return signedCall("MobileService.FansService.getSuperFans", ServiceArgs().ifNonEmpty("userId", userId));
}

Parameters HttpRequestMethod::packageOpenImage()
{
    return packageUniversalDictionary("MobileService.OpenImgService.getOpenImg", std::nullopt);
}

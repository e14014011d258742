/*
 * Builds the parameters of the interview, voting, mission and push subscription calls. Calls with
 * arguments go through signedCall with a ServiceArgs chain, and those without go to
 * packageUniversalDictionary with std::nullopt. Ids taken as plain std::string are added with
 * always, while optional ones are added with text, so the parameter type tells which form to use.
 */
#include "service/HttpRequestMethod.h"

#include "service/ServiceArgs.h"

using Parameters = HttpRequestMethod::Parameters;

Parameters HttpRequestMethod::packageGetLatest(const Text& roomId)
{
    return signedCall("MobileService.InterviewService.getLatest", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageGetStarIndexInfo()
{
    return packageUniversalDictionary("MobileService.InterviewService.getIndexInfo", std::nullopt);
}

Parameters HttpRequestMethod::packageGetStarList(int page)
{
    // Only the page number is sent; the page size is not part of this call.
    return signedCall("MobileService.InterviewService.getList", ServiceArgs().decimal("page", page));
}

Parameters HttpRequestMethod::packagePendantInfoWithUserId(const std::string& starUserId)
{
    return signedCall(
        "MobileService.StarDream2014Service.getPendantInfo", ServiceArgs().always("starUserId", starUserId));
}

Parameters HttpRequestMethod::packageSendVoteWithUserId(const std::string& starUserId)
{
    // The votes go to the star named by starUserId; no number of votes is sent.
    return signedCall(
        "MobileService.StarDream2014Service.sendFreeVotes", ServiceArgs().always("starUserId", starUserId));
}

Parameters HttpRequestMethod::packageGetVotesInfo()
{
    // GetFreeVotesInfoWithDelegate reads this reply, whose "data" it expects to be a bare number
    // or text instead of an object.
    return packageUniversalDictionary("MobileService.StarDream2014Service.syncFreeVotes", std::nullopt);
}

Parameters HttpRequestMethod::packageGetNewMissionList()
{
    return packageUniversalDictionary("MissionService.NewMissionService.getNewMissionList", std::nullopt);
}

Parameters HttpRequestMethod::packageHandleOverMission(const Text& missionId, const Text& auth)
{
    // The auth argument travels under the key "authcode".
    return signedCall("MissionService.NewMissionService.handleOverMission",
        ServiceArgs().text("missionId", missionId).text("authcode", auth));
}

Parameters HttpRequestMethod::packageShare2Others()
{
    return packageUniversalDictionary("MissionService.NewMissionService.share2Others", std::nullopt);
}

Parameters HttpRequestMethod::packageUpdatePlatformWithUUID(const std::string& uuid)
{
    // The platform is fixed at "2", so the caller supplies nothing but the uuid.
    return signedCall(
        "Subscribe.PushSubscribeService.updatePlatform", ServiceArgs().always("platform", "2").always("uuid", uuid));
}

Parameters HttpRequestMethod::packageSubscribeGetListWithPage(int page, int pageSize)
{
    return signedCall(
        "Subscribe.PushSubscribeService.getList", ServiceArgs().decimal("page", page).decimal("pageSize", pageSize));
}

Parameters HttpRequestMethod::packageAddSubWithStarID(const std::string& starId, const std::string& type)
{
    // The star id is sent as "dataId" and comes first in the signature but last in the chain. Both
    // parameters are strings, so a swapped call still compiles.
    return signedCall(
        "Subscribe.PushSubscribeService.addSub", ServiceArgs().always("typeId", type).always("dataId", starId));
}

Parameters HttpRequestMethod::packageDelSubWithStarID(const std::string& starId, const std::string& type)
{
    return signedCall(
        "Subscribe.PushSubscribeService.delSub", ServiceArgs().always("typeId", type).always("dataId", starId));
}

Parameters HttpRequestMethod::packageUpdateSubSettingWithSilent(int silent)
{
    // A setting is sent as a name and a value: silent = 1 gives type "silent" and val 1.
    return signedCall(
        "Subscribe.PushSubscribeService.updateSetting", ServiceArgs().always("type", "silent").decimal("val", silent));
}

Parameters HttpRequestMethod::packageGetSubSetting()
{
    return packageUniversalDictionary("Subscribe.PushSubscribeService.getSetting", std::nullopt);
}

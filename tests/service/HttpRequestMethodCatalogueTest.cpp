/*
 * Pins, for a table of request builders, the remote method each one names and the arguments it
 * sends. One test walks the table: it starts a fresh session, runs the row's builder, decodes the
 * "args" field and compares it as JSON with the expected object. It then checks that the session
 * fields are filled or empty as the row says, and that the shared ServerInfo was left in the
 * matching state. The signature is not looked at here; the envelope tests cover it. A new builder
 * needs a new row and no new test code.
 */
#include "tests/service/HttpRequestMethodFixture.h"

#include "service/URLEncoder.h"

#include <nlohmann/json.hpp>

#include <functional>

using H = HttpRequestMethod;
using std::nullopt;

namespace {

// One expected request. The text members are plain pointers to string literals, which live as long
// as the program, so the table owns nothing that could dangle. The last member has a default, so a
// row names it only when the builder drops the session.
struct Call {
    // Shown in failure messages. It has to tell rows apart where the remote method cannot:
    // getUserInfo and getUserInfoNil call the same method, and modifyUserInfo,
    // modifyUserInfoNothing and uploadUserLogo share setUserInfo.
    const char* name;
    // Holds a call to be made later, not its result. The table is set up before main runs, when
    // the fixture has not yet fixed the device, the constants and the session; a builder run at
    // that moment would read the wrong state. Keep new rows as lambdas for the same reason.
    std::function<lumora::Parameters()> build;
    // Service group, service and method joined by dots, compared exactly and with case. The group
    // is not the same for all rows: missions use "MissionService" and show subscriptions use
    // "Subscribe".
    const char* mtd;
    // Numbers and flags travel as JSON strings: page 1 is "1", true is "1" and false is "0". Unset
    // text has two outcomes, which the rows pin per argument: cancelFollow with nullopt gives {},
    // without a followUserId, while the unset code of login is sent as "". Empty text differs in
    // the same way: getLiveFans with "" gives {}, yet addFeedback with "" keeps "qq":"". Check the
    // row before changing how a builder treats a missing value.
    const char* args;           // the expected arguments object
    // True for login, register, thirdPartLogin and assignVistorInfo. For these the test expects
    // sid, uid and st to be present but empty, and the session id in ServerInfo to be gone after
    // the call, so building the request is itself what ends the old session.
    bool clearsSession = false; // the envelope carries no session
};

// Rows do not depend on their order, as the test restarts the session for each. Several pin an
// order of parameters that is easy to swap: modifyPassword takes the new password first, and
// addSub takes the star before the type, so ("s", "0") becomes dataId "s" and typeId "0". Others
// pin values the caller does not pass, such as "isNew":"1" in getIndexInfo. The seat price
// 4294967295 is the largest 32-bit unsigned number and would come out as -1 if it went through a
// signed int; the live list type -1 needs the opposite, a signed conversion.
const Call kCatalogue[] = {
    // Accounts, profile and sign-in
    {"login", [] { return H::packageLogin("张三", "p w", true, nullopt); },
     "MobileService.UserService.loginWithUserInfo",
     R"({"userName":"张三","password":"p w","isAutoLogin":"1","code":""})", true},
    {"register", [] { return H::packageRegister("u", "p", "e@x.cn", "c"); },
     "MobileService.UserService.registerForUserInfo",
     R"({"userName":"u","password":"p","email":"e@x.cn","sign":"","fromType":"","code":"c"})", true},
    {"thirdPartLogin", [] { return H::packageThirdPartLogin("OPEN", "1", nullopt); },
     "MobileService.UserService.platformLogin",
     R"({"openID":"OPEN","PartnerID":"1","Sign":"1091a7d99dfccc6470ce7d11f060d714","NewNickName":""})", true},
    {"logout", [] { return H::packageLogout(); }, "MobileService.UserService.logout", "{}"},
    {"modifyPassword", [] { return H::packageModifyPassword("new", "old", nullopt); },
     "MobileService.UserService.changePassword", R"({"oldPassword":"old","newPassword":"new","code":""})"},
    {"modifyNickName", [] { return H::packageModifyNickName("n"); }, "MobileService.UserService.setNickName",
     R"({"nickName":"n"})"},
    {"modifyUserInfo", [] { return H::packageModifyUserInfo("n", "1", "北京"); },
     "MobileService.UserService.setUserInfo", R"({"data":{"nickName":"n","sex":"1","location":"北京"}})"},
    {"modifyUserInfoNothing", [] { return H::packageModifyUserInfo(nullopt, nullopt, nullopt); },
     "MobileService.UserService.setUserInfo", R"({"data":{}})"},
    {"uploadUserLogo", [] { return H::packageUploadUserLogo(); }, "MobileService.UserService.setUserInfo",
     R"({"data":{"userLogo":"logo"}})"},
    {"modifyEmailAddr", [] { return H::packageModifyEmailAddr("e", "p"); }, "MobileService.UserService.setEmail",
     R"({"email":"e","password":"p"})"},
    {"checkUserEmailBind", [] { return H::packageCheckUserEmailBind(); },
     "MobileService.UserService.checkUserEmailBind", "{}"},
    {"getUserInfo", [] { return H::packageGetUserInfo("42"); }, "MobileService.UserService.getUserInfo",
     R"({"userId":"42"})"},
    {"getUserInfoNil", [] { return H::packageGetUserInfo(nullopt); }, "MobileService.UserService.getUserInfo", "{}"},
    {"getUserTotalInfo", [] { return H::packageGetUserTotalInfo("42", 6); },
     "MobileService.UserService.getUserTotalInfo", R"({"userId":"42","photoCount":"6"})"},
    {"getUserFansList", [] { return H::packageGetUserFansList(1, 20, "k"); }, "MobileService.UserService.getFansList",
     R"({"page":"1","pageSize":"20","keyword":"k"})"},
    {"getUserFollowList", [] { return H::packageGetUserFollowList(1, 20, 0, nullopt, true); },
     "MobileService.UserService.getFollowList", R"({"page":"1","pageSize":"20","orderType":"0","isLiving":"1"})"},
    {"dailySignIn", [] { return H::dailySignIn(); }, "MobileService.UserService.getRecordStatus", "{}"},
    {"getUserSignInInfo", [] { return H::packageGetUserSignInInfo(); },
     "MobileService.UserService.getUserDayRecordInfo", "{}"},
    {"userDailySignIn", [] { return H::packageUserDailySignIn(); }, "MobileService.UserService.logUserDayRecord",
     "{}"},
    {"getAwardList", [] { return H::packageGetAwardList(); }, "MobileService.UserService.getAwardList", "{}"},

    // Follows, feedback, photos and message boards
    {"addFollow", [] { return H::packageAddFollow("7"); }, "MobileService.FollowService.follow",
     R"({"followUserId":"7"})"},
    {"cancelFollowNil", [] { return H::packageCancelFollow(nullopt); }, "MobileService.FollowService.unFollow", "{}"},
    {"addFeedbackEmpty", [] { return H::packageAddFeedback("c", "", nullopt); }, "MobileService.QuestionService.add",
     R"({"content":"c","qq":"","tel":""})"},
    {"addFeedback", [] { return H::packageAddFeedback("c", "123", "456"); }, "MobileService.QuestionService.add",
     R"({"content":"c","qq":"123","tel":"456"})"},
    {"getPhotoList", [] { return H::packageGetPhotoList("7", 2, 10); }, "MobileService.PhotoService.getPhotoList",
     R"({"userId":"7","page":"2","pageSize":"10"})"},
    {"uploadPhoto", [] { return H::packageUploadPhoto(); }, "MobileService.PhotoService.uploadPhoto", "{}"},
    {"deletePhoto", [] { return H::packageDeletePhoto("p"); }, "MobileService.PhotoService.delPhoto",
     R"({"photoId":"p"})"},
    {"praisePhoto", [] { return H::packagePraisePhoto("p"); }, "MobileService.PhotoService.praise",
     R"({"photoId":"p"})"},
    {"cancelPraisePhoto", [] { return H::packageCancelPraisePhoto("p"); }, "MobileService.PhotoService.cancelPraise",
     R"({"photoId":"p"})"},
    {"getPhotoCommentList", [] { return H::packageGetPhotoCommentList("p", 1, 5); },
     "MobileService.PhotoService.getComment", R"({"photoId":"p","page":"1","pageSize":"5"})"},
    {"addPhotoComment", [] { return H::packageAddPhotoComment("p", "hi", "c"); }, "MobileService.PhotoService.discuss",
     R"({"photoId":"p","content":"hi","code":"c"})"},
    {"deletePhotoComment", [] { return H::packageDeletePhotoComment("d"); },
     "MobileService.PhotoService.deleteDiscuss", R"({"photoDiscussId":"d"})"},
    {"addMessage", [] { return H::packageAddMessage("7", "hi", nullopt); }, "MobileService.MessageService.addMessage",
     R"({"toUserId":"7","content":"hi"})"},
    {"getMessage", [] { return H::packageGetMessage("7", 1, 5); }, "MobileService.MessageService.getMessage",
     R"({"userId":"7","page":"1","pageSize":"5"})"},
    {"deleteMessage", [] { return H::packageDeleteMessage("m"); }, "MobileService.MessageService.deleteMessage",
     R"({"messageId":"m"})"},

    // Home lists, search, rankings and fans
    {"getIndexInfo", [] { return H::packageGetIndexInfo(); }, "MobileService.IndexService.getIndexInfo",
     R"({"isNew":"1"})"},
    {"getLiveList", [] { return H::packageGetLiveList(-1, 2, 20); }, "MobileService.IndexService.getLiveList",
     R"({"type":"-1","page":"2","pageSize":"20"})"},
    {"getMyInfoList", [] { return H::packageGetMyInfoList("follow", 1, 20); },
     "MobileService.IndexService.getMyInfoList", R"({"type":"follow","page":"1","pageSize":"20"})"},
    {"getHomeLiveList", [] { return H::packageGetHomeLiveListWithPage(1, 20); },
     "MobileService.IndexService.getPopularLiveRoomList", R"({"page":"1","pageSize":"20"})"},
    {"getRecommandStar", [] { return H::packageGetRecommandStar(); }, "MobileService.StarService.getRecStar", "{}"},
    {"getStarByKeyword", [] { return H::packageGetStarByKeyword("k"); }, "MobileService.StarService.getSomeStar",
     R"({"str":"k"})"},
    {"getDayOfStar", [] { return H::packageGetDayOfStar(); }, "MobileService.StarService.getDay", "{}"},
    {"getWeekOfStar", [] { return H::packageGetWeekOfStar(); }, "MobileService.StarService.getWeek", "{}"},
    {"getMonthOfStar", [] { return H::packageGetMonthOfStar(); }, "MobileService.StarService.getMonth", "{}"},
    {"getSuperOfStar", [] { return H::packageGetSuperOfStar(); }, "MobileService.StarService.getSuper", "{}"},
    {"getDayOfRicher", [] { return H::packageGetDayOfRicher(); }, "MobileService.RichService.getDay", "{}"},
    {"getWeekOfRicher", [] { return H::packageGetWeekOfRicher(); }, "MobileService.RichService.getWeek", "{}"},
    {"getMonthOfRicher", [] { return H::packageGetMonthOfRicher(); }, "MobileService.RichService.getMonth", "{}"},
    {"getSuperOfRicher", [] { return H::packageGetSuperOfRicher(); }, "MobileService.RichService.getSuper", "{}"},
    {"getCurWeekCharts", [] { return H::packageGetCurWeekCharts(1, 10); },
     "MobileService.GiftWeekStarService.getNowWeekCharts", R"({"page":"1","pageSize":"10"})"},
    {"getLastWeekCharts", [] { return H::packageGetLastWeekCharts(2, 10); },
     "MobileService.GiftWeekStarService.getLastWeekCharts", R"({"page":"2","pageSize":"10"})"},
    {"getUserGiftRank", [] { return H::packageGetUserGiftRank("7", 1, 10); },
     "MobileService.UserExtService.getUserGiftRank", R"({"userId":"7","page":"1","pageSize":"10"})"},
    {"getLiveFansEmpty", [] { return H::packageGetLiveFans(""); }, "MobileService.FansService.getLiveFans", "{}"},
    {"get30daysFans", [] { return H::packageGet30daysFans("7"); }, "MobileService.FansService.getThirtydaysFans",
     R"({"userId":"7"})"},
    {"getSuperFans", [] { return H::packageGetSuperFans("7"); }, "MobileService.FansService.getSuperFans",
     R"({"userId":"7"})"},
    {"openImage", [] { return H::packageOpenImage(); }, "MobileService.OpenImgService.getOpenImg", "{}"},

    // Rooms, gifts, seats, chat and songs
    {"getLive", [] { return H::packageGetLive("r"); }, "MobileService.RoomService.Live", R"({"roomId":"r"})"},
    {"assignVistorInfo", [] { return H::packageAssignVistorInfo("r"); }, "MobileService.RoomService.assignVistorInfo",
     R"({"roomId":"r"})", true},
    {"getViewerListNoStar", [] { return H::packageGetViewerList("", "r"); },
     "MobileService.RoomService.getViewerList", R"({"roomId":"r"})"},
    {"getViewerCount", [] { return H::packageGetViewerCount("s", "r"); }, "MobileService.RoomService.getViewerCount",
     R"({"starId":"s","roomId":"r"})"},
    {"getSeatInfo", [] { return H::packageGetSeatInfo("r"); }, "MobileService.RoomService.getSeatInfo",
     R"({"roomId":"r"})"},
    {"robSeat", [] { return H::packageRobSeat("r", "2", 4294967295u); }, "MobileService.RoomService.robSeat",
     R"({"roomId":"r","seatId":"2","cost":"4294967295"})"},
    {"addRoomBroadcast", [] { return H::packageAddRoomBroadcast("s", "hi"); },
     "MobileService.RoomService.addRoomBroadcast", R"({"starUserId":"s","content":"hi"})"},
    {"getStorageByUserId", [] { return H::packageGetStorageByUserId(); },
     "MobileService.RoomService.getStorageByUserId", "{}"},
    {"useItemFromStorage", [] { return H::packageUseItemFromStorage("7", "i", 3, "r", false); },
     "MobileService.RoomService.useItemFromStorage",
     R"({"toUserId":"7","itemId":"i","num":"3","roomId":"r","iscustomGift":"0"})"},
    {"banChat", [] { return H::packageBanChat("s", "t", "r", 300, "n"); }, "MobileService.RoomManageService.banChat",
     R"({"starId":"s","toId":"t","roomId":"r","time":"300","toNickName":"n"})"},
    {"kickoutRoom", [] { return H::packageKickoutRoom("s", "t", "r", 60, nullopt); },
     "MobileService.RoomManageService.kickOut", R"({"starId":"s","toId":"t","roomId":"r","time":"60"})"},
    {"privateChat", [] { return H::packagePrivateChat("7", "hi", "r", nullopt); },
     "MobileService.ChatService.privateChat", R"({"toUserId":"7","content":"hi","roomId":"r","toNickName":""})"},
    {"flyScreen", [] { return H::packageFlyScreen("7", "r", "hi"); }, "MobileService.ChatService.flyScreen",
     R"({"toUserId":"7","roomId":"r","content":"hi"})"},
    {"getGiftList", [] { return H::packageGetGiftList("r"); }, "MobileService.GiftService.getGiftList",
     R"({"roomId":"r"})"},
    {"getInterViewGiftList", [] { return H::packageGetInterViewGiftList("r"); },
     "MobileService.GiftService.getInterviewGiftList", R"({"roomId":"r"})"},
    {"getLiveGiftList", [] { return H::packageGetLiveGiftList(nullopt); }, "MobileService.GiftService.getLiveGiftList",
     "{}"},
    {"getGiftResource", [] { return H::packageGetGiftResource(); }, "MobileService.GiftService.getMGiftRes", "{}"},
    {"sendGift", [] { return H::packageSendGift("7", "g", 99, "r", true); }, "MobileService.GiftService.sendGift",
     R"({"toUserId":"7","giftId":"g","giftNum":"99","roomId":"r","isCustom":"1"})"},
    {"openLuckyBox", [] { return H::packageOpenLuckyBox("r"); }, "MobileService.GiftService.openLuckyBox",
     R"({"roomId":"r"})"},
    {"syncGetStar", [] { return H::packageSyncGetStar("r"); }, "MobileService.GiftService.syncStarGet",
     R"({"roomId":"r"})"},
    {"chooseSong", [] { return H::packageChooseSong("s", "歌", nullopt, "", "singer"); },
     "MobileService.SongService.chooseSong", R"({"starId":"s","songName":"歌","wish":"","singerName":"singer"})"},
    {"getSongList", [] { return H::packageGetSongList("s", 1, 20); }, "MobileService.SongService.getList",
     R"({"starId":"s","pageIndex":"1","pageSize":"20"})"},
    {"getStarSongListNil", [] { return H::packageGetStarSongList(nullopt, 2, 20); },
     "MobileService.SongService.getStarSongList", R"({"pageIndex":"2","pageSize":"20"})"},

    // Show rooms, contest votes, missions and start-of-show subscriptions
    {"getLatest", [] { return H::packageGetLatest("r"); }, "MobileService.InterviewService.getLatest",
     R"({"roomId":"r"})"},
    {"getStarIndexInfo", [] { return H::packageGetStarIndexInfo(); }, "MobileService.InterviewService.getIndexInfo",
     "{}"},
    {"getStarList", [] { return H::packageGetStarList(3); }, "MobileService.InterviewService.getList",
     R"({"page":"3"})"},
    {"pendantInfo", [] { return H::packagePendantInfoWithUserId("s"); },
     "MobileService.StarDream2014Service.getPendantInfo", R"({"starUserId":"s"})"},
    {"sendVote", [] { return H::packageSendVoteWithUserId("s"); }, "MobileService.StarDream2014Service.sendFreeVotes",
     R"({"starUserId":"s"})"},
    {"getVotesInfo", [] { return H::packageGetVotesInfo(); }, "MobileService.StarDream2014Service.syncFreeVotes",
     "{}"},
    {"getNewMissionList", [] { return H::packageGetNewMissionList(); },
     "MissionService.NewMissionService.getNewMissionList", "{}"},
    {"handleOverMission", [] { return H::packageHandleOverMission("m", "a"); },
     "MissionService.NewMissionService.handleOverMission", R"({"missionId":"m","authcode":"a"})"},
    {"share2Others", [] { return H::packageShare2Others(); }, "MissionService.NewMissionService.share2Others", "{}"},
    {"updatePlatform", [] { return H::packageUpdatePlatformWithUUID("u"); },
     "Subscribe.PushSubscribeService.updatePlatform", R"({"platform":"2","uuid":"u"})"},
    {"subscribeGetList", [] { return H::packageSubscribeGetListWithPage(1, 20); },
     "Subscribe.PushSubscribeService.getList", R"({"page":"1","pageSize":"20"})"},
    {"addSub", [] { return H::packageAddSubWithStarID("s", "0"); }, "Subscribe.PushSubscribeService.addSub",
     R"({"typeId":"0","dataId":"s"})"},
    {"delSub", [] { return H::packageDelSubWithStarID("s", "1"); }, "Subscribe.PushSubscribeService.delSub",
     R"({"typeId":"1","dataId":"s"})"},
    {"updateSubSetting", [] { return H::packageUpdateSubSettingWithSilent(1); },
     "Subscribe.PushSubscribeService.updateSetting", R"({"type":"silent","val":"1"})"},
    {"getSubSetting", [] { return H::packageGetSubSetting(); }, "Subscribe.PushSubscribeService.getSetting", "{}"},
};

} // namespace

// Most checks here are EXPECT, so a wrong row is reported and the walk goes on to the next one.
// Only arguments that cannot be decoded stop it.
TEST_F(HttpRequestMethodTest, everyBuilderNamesItsMethodAndArguments)
{
    for (const Call& call : kCatalogue) {
        // Adds the row's name to failures raised in this pass of the loop; without it they would
        // all point at the same few lines. The trace ends with the pass, so names do not pile up.
        SCOPED_TRACE(call.name);
        // Needed in each pass, although SetUp has done it once: login, the first row, clears the
        // shared session, and without a restart logout further down would be built with an empty
        // sid and fail.
        startSession();
        // The builder runs here, under the fixture's state and after the restart. Its effect on
        // ServerInfo is part of what is tested, so call it once per pass and before the checks
        // below.
        const lumora::Parameters fields = call.build();
        EXPECT_EQ(field(fields, "mtd"), call.mtd);
        // The field holds percent-encoded JSON, so {} arrives as %7B%7D and has to be decoded
        // before it can be parsed. If the field were missing, "<absent>" would be decoded instead
        // and the parse below would throw.
        auto args = URLEncoder::decode(field(fields, "args"));
        // Guards the dereference in the next check. Being an ASSERT, it leaves the whole test, so
        // the rows after a failing one are not checked in that run.
        ASSERT_TRUE(args);
        // Comparing parsed values ignores the order of keys and the spacing, so a row may list its
        // arguments in another order than the builder writes them. Types still count: "page":"1"
        // does not equal "page":1, which is what holds the builders to sending strings.
        EXPECT_EQ(nlohmann::json::parse(*args), nlohmann::json::parse(call.args));
        // The expected values are those startSession stores. A dropped field would read as
        // "<absent>", so a row that clears the session must still send all three fields, each with
        // an empty value.
        EXPECT_EQ(field(fields, "sid"), call.clearsSession ? "" : "SESSION");
        EXPECT_EQ(field(fields, "uid"), call.clearsSession ? "" : "10001");
        EXPECT_EQ(field(fields, "st"), call.clearsSession ? "" : "1700000000");
        // Looks at the shared object and not at the fields: a builder that sent an empty sid but
        // kept the old session would pass the checks above and fail here.
        EXPECT_EQ(ServerInfo::sharedInstance().sessionid.has_value(), !call.clearsSession);
    }
}

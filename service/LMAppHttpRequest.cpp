/*
 * Turns typed service calls into requests for LMHttpClient. A call gives its arguments to
 * HttpRequestMethod, which packages them as a parameter list or, for the payment addresses, as a
 * url; the package then goes to the client with the owner and the two callbacks. Most calls leave
 * through post(), while payment and order calls choose between the client's sync and async
 * functions in getAddress() or postQuery(). No state is kept here and nothing is returned, so
 * results reach the caller through the callbacks alone. Arguments pass through without range
 * checks, so any limit has to come from the caller or the packaging.
 */
#include "service/LMAppHttpRequest.h"

#include "service/HttpRequestMethod.h"

namespace {

using Owner = LMAppHttpRequest::Owner;
using Success = LMAppHttpRequest::Success;
using Failure = LMAppHttpRequest::Failure;

// Common exit of the calls that are fully described by their parameter list. No method name goes
// to the client beside `para`, so whatever tells one call from another must already be in it. The
// callers build the package and move the callbacks within one argument list, whose evaluation
// order is not fixed; that does not matter as long as the package is built without touching the
// callbacks.
void post(Owner owner, const lumora::Parameters& para, Success onSuccess, Failure onFailure)
{
    LMHttpClient::httpPostRequestWithPara(owner, para, std::move(onSuccess), std::move(onFailure));
}

// Exit of the calls whose arguments are already written into `url`, so there is no parameter list
// to send. `waitUntilDone` picks the client function; both ways report through the same two
// callbacks.
void getAddress(Owner owner, const std::string& url, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    // The sync function is not given the owner, so such a request is not tied to it and cannot be
    // withdrawn through it. It gets the callbacks themselves, which stay alive in this frame until
    // it returns; the async one outlives the frame and therefore takes them over by move.
    if (waitUntilDone)
        LMHttpClient::httpSyncGetRequest(url, onSuccess, onFailure);
    else
        LMHttpClient::httpAsynRequestWithUrl(owner, url, std::move(onSuccess), std::move(onFailure));
}

// Looks a name up by walking the list, which is enough for a package of a few entries. The first
// match wins when a name occurs twice, and the comparison is exact, including case.
std::string field(const lumora::Parameters& fields, std::string_view name)
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    // A missing name and a present but empty value look the same to the caller.
    return {};
}

// Posts the confirmation query (`data`) to its address (`url`).
void postQuery(
    Owner owner, const lumora::Parameters& confirmation, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    // The package is used here as a carrier of two texts, not as parameters to send. An absent
    // entry comes back empty and is passed on like that, so packageConfirmOrder() must fill both
    // names: without "url" the query would be posted to an empty address.
    std::string url = field(confirmation, "url");
    std::string data = field(confirmation, "data");
    // The same choice as in getAddress(), for a POST with a body: the owner goes only to the async
    // function.
    if (waitUntilDone)
        LMHttpClient::httpSyncPostRequest(url, data, onSuccess, onFailure);
    else
        LMHttpClient::httpAsynPostRequestWithUrl(owner, url, data, std::move(onSuccess), std::move(onFailure));
}

} // namespace

// Login bypasses post(): the client's block variant takes the name "loginWithUserInfo" as a
// separate argument beside the parameters. The name is a plain text that the compiler cannot
// check, so it has to be changed together with whatever reads it. `autologin` sits between the
// password and the code both here and in the package call.
void LMAppHttpRequest::LMLoginRequestWithUserName(Owner owner, const Text& name, const Text& passwd, bool autologin,
    const Text& code, Success onSuccess, Failure onFailure)
{
    LMHttpClient::httpPostRequestWithBlock(owner, "loginWithUserInfo",
        HttpRequestMethod::packageLogin(name, passwd, autologin, code), std::move(onSuccess), std::move(onFailure));
}

// Uses the block variant as login does, under its own name "registerForUserInfo". The four texts
// share one type, so swapping the email and the code would compile and send them in each other's
// place.
void LMAppHttpRequest::LMUserRegisterWithUserName(Owner owner, const Text& name, const Text& passwd, const Text& email,
    const Text& code, Success onSuccess, Failure onFailure)
{
    LMHttpClient::httpPostRequestWithBlock(owner, "registerForUserInfo",
        HttpRequestMethod::packageRegister(name, passwd, email, code), std::move(onSuccess), std::move(onFailure));
}

// Takes no user id: the package is built without arguments, so nothing the caller passes selects
// the account.
void LMAppHttpRequest::LMUserLogoutOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageLogout(), std::move(onSuccess), std::move(onFailure));
}

// The new password comes before the old one, in this signature and in the package call. Both are
// of the same type, so a caller using the more common old-then-new order gets no compile error.
void LMAppHttpRequest::modifyUserPasswordWithNewPassword(
    Owner owner, const Text& newPassword, const Text& old, const Text& code, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageModifyPassword(newPassword, old, code), std::move(onSuccess),
        std::move(onFailure));
}

// Carries the nickname alone; modifyUserInfoWithNickname() packages it together with the sex and
// the home address.
void LMAppHttpRequest::modifyUserNickNameWithNewName(
    Owner owner, const Text& nickName, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageModifyNickName(nickName), std::move(onSuccess), std::move(onFailure));
}

// The three values travel in one request, so a caller changing one of them still has to decide
// what to pass for the other two.
void LMAppHttpRequest::modifyUserInfoWithNickname(
    Owner owner, const Text& nickName, const Text& sex, const Text& homeaddr, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageModifyUserInfo(nickName, sex, homeaddr), std::move(onSuccess),
        std::move(onFailure));
}

// `size` comes without a page number, unlike in the list calls, so a caller cannot ask for a
// following page through this call.
void LMAppHttpRequest::getUserTotalInfoWithUserId(
    Owner owner, const Text& userId, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetUserTotalInfo(userId, size), std::move(onSuccess), std::move(onFailure));
}

// `page` and `size` are handed on as they are. Whether the first page is 0 or 1 is not settled
// here, so callers must keep to one convention.
void LMAppHttpRequest::getUserFansListWithPageNo(
    Owner owner, int page, int size, const Text& keyword, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetUserFansList(page, size, keyword), std::move(onSuccess),
        std::move(onFailure));
}

// `page`, `size` and `order` are three ints in a row and can be swapped unnoticed: 1, 20, 0 means
// page 1 with size 20 and order 0. `islive` follows the keyword and is the last value packaged.
void LMAppHttpRequest::getUserFollowListWithPageNo(
    Owner owner, int page, int size, int order, const Text& keyword, bool islive, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetUserFollowList(page, size, order, keyword, islive), std::move(onSuccess),
        std::move(onFailure));
}

// Asks for the user named by `userId`; the id is packaged as given, with no fallback to the
// current user in this layer.
void LMAppHttpRequest::getUserInfoWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetUserInfo(userId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::uploadUserAvatarPhotoOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageUploadUserLogo(), std::move(onSuccess), std::move(onFailure));
}

// The address comes first and the password second; both are of one type, so the order has to be
// kept by hand.
void LMAppHttpRequest::modifyUserEmailAddrWithNewEmail(
    Owner owner, const Text& email, const Text& passwd, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageModifyEmailAddr(email, passwd), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::checkUserEmailBindOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageCheckUserEmailBind(), std::move(onSuccess), std::move(onFailure));
}

// Counterpart of addFollowWithFollowUserId(): it takes the same id but has its own package, so the
// direction is fixed by the method called and not by a flag.
void LMAppHttpRequest::cancelFollowWithFollowedUserId(
    Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageCancelFollow(userId), std::move(onSuccess), std::move(onFailure));
}

// Only the followed user is named. Following someone twice is not filtered here; the request is
// sent again.
void LMAppHttpRequest::addFollowWithFollowUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageAddFollow(userId), std::move(onSuccess), std::move(onFailure));
}

// `content` is a plain string while `qq` and `tel` are Text, so the caller must settle on a
// content before calling, even if it is empty.
void LMAppHttpRequest::addFeedbackWithContentText(
    Owner owner, const std::string& content, const Text& qq, const Text& tel, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageAddFeedback(content, qq, tel), std::move(onSuccess), std::move(onFailure));
}

// The user id selects whose photos are listed; it precedes the paging values here and in the
// package.
void LMAppHttpRequest::GetPhotoListWithUserId(
    Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetPhotoList(userId, page, size), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::uploadPhotoWithImageData(
    Owner owner, const std::vector<uint8_t>& imageData, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageUploadPhoto(), std::move(onSuccess), std::move(onFailure));
}

// Identified by the photo id alone. The caller's list is not touched, so a screen has to drop the
// photo itself once success is reported.
void LMAppHttpRequest::deletePhotoWithPhotoId(Owner owner, const Text& photoId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageDeletePhoto(photoId), std::move(onSuccess), std::move(onFailure));
}

// Sends one praise per call without remembering which photos were praised;
// cancelPraisePhotoWithPhotoId() takes it back with the same photo id.
void LMAppHttpRequest::praisePhotoWithPhotoId(Owner owner, const Text& photoId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packagePraisePhoto(photoId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::cancelPraisePhotoWithPhotoId(
    Owner owner, const Text& photoId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageCancelPraisePhoto(photoId), std::move(onSuccess), std::move(onFailure));
}

// Pages through the comments of one photo. deletePhotoCommentWithPhotoDiscussId() takes a discuss
// id, not the photo id used here.
void LMAppHttpRequest::getPhotoCommentListWithPhotoId(
    Owner owner, const Text& photoId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetPhotoCommentList(photoId, page, size), std::move(onSuccess),
        std::move(onFailure));
}

// The photo id, the content and the certify code are of one type and must stay in this order,
// which is also the order of the package call.
void LMAppHttpRequest::addPhotoCommentWithPhotoId(Owner owner, const Text& photoId, const Text& content,
    const Text& certifyCode, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageAddPhotoComment(photoId, content, certifyCode), std::move(onSuccess),
        std::move(onFailure));
}

// Takes the id of the comment. Passing the photo id compiles as well, since both are Text.
void LMAppHttpRequest::deletePhotoCommentWithPhotoDiscussId(
    Owner owner, const Text& photoDiscussId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageDeletePhotoComment(photoDiscussId), std::move(onSuccess),
        std::move(onFailure));
}

// `type` is a number here, whereas getMyInfoListWithType() takes its type as a text. All three
// values are ints, so the type must stay in front of the page and the size.
void LMAppHttpRequest::getLiveListWithType(
    Owner owner, int type, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetLiveList(type, page, size), std::move(onSuccess), std::move(onFailure));
}

// `type` is passed on as text without being matched against a list of known values, so a misspelt
// one is not caught in this layer.
void LMAppHttpRequest::getMyInfoListWithType(
    Owner owner, const Text& type, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetMyInfoList(type, page, size), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getRecommandStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetRecommandStar(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getIndexInfoOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetIndexInfo(), std::move(onSuccess), std::move(onFailure));
}

// The rankings of stars and of richer users have one method per period, each bound to its own
// package function. Nothing but that function differs between them, so a copied method that keeps
// the old package call would compile and deliver the wrong ranking.
void LMAppHttpRequest::getDayRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetDayOfStar(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getWeekRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetWeekOfStar(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getMonthRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetMonthOfStar(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getSuperRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSuperOfStar(), std::move(onSuccess), std::move(onFailure));
}

// First of the four rankings of richer users, which repeat the periods of the star rankings. The
// package name has to end in Richer here, because the callback types are the same and would not
// reveal a mix-up.
void LMAppHttpRequest::getDayRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetDayOfRicher(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getWeekRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetWeekOfRicher(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getMonthRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetMonthOfRicher(), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getSuperRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSuperOfRicher(), std::move(onSuccess), std::move(onFailure));
}

// The current and the last week are separate packages with the same paging arguments; neither
// takes a date, so a caller cannot reach further back through them.
void LMAppHttpRequest::getCurWeekChartsWithPageNo(Owner owner, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetCurWeekCharts(page, size), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getLastWeekChartsWithPageNo(
    Owner owner, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetLastWeekCharts(page, size), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getLiveGiftListWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetLiveGiftList(roomId), std::move(onSuccess), std::move(onFailure));
}

// Takes a user id and paging, while getLiveGiftListWithRoomId() takes a room id and returns its
// list unpaged; both ids are Text and are not told apart by type.
void LMAppHttpRequest::getUserGiftRankWithStartId(
    Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetUserGiftRank(userId, page, size), std::move(onSuccess),
        std::move(onFailure));
}

// In spite of its name it goes through post() like its neighbours and has no waitUntilDone switch,
// so the star count has to be picked up in `onSuccess`.
void LMAppHttpRequest::syncGetStarWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageSyncGetStar(roomId), std::move(onSuccess), std::move(onFailure));
}

// `time` is passed on unchanged, without a default or an upper bound, so the length of the ban is
// the caller's decision. `starId` and `toId` are both Text: the star comes first and the user to
// be banned second.
void LMAppHttpRequest::banChatWithStarId(Owner owner, const Text& starId, const Text& toId, const Text& room, int time,
    const Text& toNickName, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageBanChat(starId, toId, room, time, toNickName), std::move(onSuccess),
        std::move(onFailure));
}

// Takes the same arguments in the same order as banChatWithStarId(), so only the package decides
// whether the user is silenced or removed. A change to one argument list usually has to be made in
// both.
void LMAppHttpRequest::kickoutRoomWithStarId(Owner owner, const Text& starId, const Text& toId, const Text& room,
    int time, const Text& toNickName, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageKickoutRoom(starId, toId, room, time, toNickName), std::move(onSuccess),
        std::move(onFailure));
}

// The receiver is given twice, by id and by nickname, with the content and the room between them.
// The two are not checked against each other here.
void LMAppHttpRequest::privateChatWithOtherUserId(Owner owner, const Text& toUserId, const Text& content,
    const Text& room, const Text& toNickName, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packagePrivateChat(toUserId, content, room, toNickName), std::move(onSuccess),
        std::move(onFailure));
}

// Needs both the star and the room, in that order; the same pair goes to
// getViewerCountWithStarId(), which has its own package.
void LMAppHttpRequest::getViewerListWithStarId(
    Owner owner, const Text& starId, const Text& room, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetViewerList(starId, room), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getViewerCountWithStarId(
    Owner owner, const Text& starId, const Text& room, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetViewerCount(starId, room), std::move(onSuccess), std::move(onFailure));
}

// Shares its argument with getInterViewGiftListWithRoomId() but not its package, so the caller
// chooses the kind of list by the method.
void LMAppHttpRequest::getGiftListWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetGiftList(roomId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getInterViewGiftListWithRoomId(
    Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetInterViewGiftList(roomId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getGiftResourceOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetGiftResource(), std::move(onSuccess), std::move(onFailure));
}

// The gift is named by `giftId`, and `num` is not checked, so zero or a negative count would be
// packaged too. Each call sends a request of its own: repeated taps are not merged here, and a
// caller that retries after a failure sends the gift request anew.
void LMAppHttpRequest::sendGiftToUserId(Owner owner, const Text& toUserId, const Text& giftId, int num,
    const Text& room, bool isCustom, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageSendGift(toUserId, giftId, num, room, isCustom), std::move(onSuccess),
        std::move(onFailure));
}

// Mirrors sendGiftToUserId() argument for argument, but the third one is the id of an item in
// storage and the package is the one for using such an item. Both ids are Text, so a gift id
// passed here would not be noticed by the compiler.
void LMAppHttpRequest::sendGiftItemFromStorageToUserId(Owner owner, const Text& toUserId, const Text& itemId, int num,
    const Text& room, bool isCustom, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageUseItemFromStorage(toUserId, itemId, num, room, isCustom),
        std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::openLuckyBoxWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageOpenLuckyBox(roomId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getSeatInfowWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSeatInfo(roomId), std::move(onSuccess), std::move(onFailure));
}

// `cost` is unsigned, unlike the other amounts here, so a negative int would turn into a huge
// value: -1 becomes 4294967295. Callers computing a cost by subtraction must check it before the
// call.
void LMAppHttpRequest::robSeatWithRoomId(
    Owner owner, const Text& roomId, const Text& seatId, uint32_t cost, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageRobSeat(roomId, seatId, cost), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getLiveWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetLive(roomId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::assignVistorInfoWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageAssignVistorInfo(roomId), std::move(onSuccess), std::move(onFailure));
}

// Five texts of one type follow each other: star, songname, song, wish, singername. The songname
// precedes the song and the singername comes last, so arguments are best compared with this list
// one by one.
void LMAppHttpRequest::chooseSongWithStarId(Owner owner, const Text& starId, const Text& songname, const Text& song,
    const Text& wish, const Text& singername, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageChooseSong(starId, songname, song, wish, singername), std::move(onSuccess),
        std::move(onFailure));
}

// Shares its signature with getStarSongListWithStarId(), including the star id, but uses a
// different package; exchanging the two compiles and changes which list comes back.
void LMAppHttpRequest::getSongListWithStarId(
    Owner owner, const Text& starId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSongList(starId, page, size), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getSearchSongListWithKeyWord(
    Owner owner, const Text& keyword, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSearchSongList(keyword, page, size), std::move(onSuccess),
        std::move(onFailure));
}

void LMAppHttpRequest::getStarSongListWithStarId(
    Owner owner, const Text& starId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetStarSongList(starId, page, size), std::move(onSuccess),
        std::move(onFailure));
}

// The text is the last argument, after the star id. It is packaged as given, without trimming or a
// length limit in this layer.
void LMAppHttpRequest::addRoomBroadcastWithStarId(
    Owner owner, const Text& starId, const Text& content, Success onSuccess, Failure onFailure)
{
    post(
        owner, HttpRequestMethod::packageAddRoomBroadcast(starId, content), std::move(onSuccess), std::move(onFailure));
}

// The room stands before the content, the reverse of privateChatWithOtherUserId(), so arguments
// cannot be copied from one call to the other as they are.
void LMAppHttpRequest::sendFlyScreenTo(
    Owner owner, const Text& toUserId, const Text& room, const Text& content, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageFlyScreen(toUserId, room, content), std::move(onSuccess),
        std::move(onFailure));
}

void LMAppHttpRequest::getStorageByUserIdOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetStorageByUserId(), std::move(onSuccess), std::move(onFailure));
}

// Starts with the receiver and the content and ends with `code`; no room is involved, unlike in
// privateChatWithOtherUserId().
void LMAppHttpRequest::addMessageToUserId(
    Owner owner, const Text& toUserId, const Text& content, const Text& code, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageAddMessage(toUserId, content, code), std::move(onSuccess),
        std::move(onFailure));
}

void LMAppHttpRequest::getMessageWithUserId(
    Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetMessage(userId, page, size), std::move(onSuccess), std::move(onFailure));
}

// Takes the id of one message, not of the user whose messages getMessageWithUserId() lists.
void LMAppHttpRequest::deleteMessageWithMessageId(
    Owner owner, const Text& messageId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageDeleteMessage(messageId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getStarByKeyword(Owner owner, const Text& keyword, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetStarByKeyword(keyword), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getNewMissionListOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetNewMissionList(), std::move(onSuccess), std::move(onFailure));
}

// The mission id goes together with `auth`, which the caller must already hold; it is not fetched
// here.
void LMAppHttpRequest::handleOverMissionWithMissonId(
    Owner owner, const Text& missionId, const Text& auth, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageHandleOverMission(missionId, auth), std::move(onSuccess),
        std::move(onFailure));
}

// The live, 30-day and super fan lists each take only the user id and have no paging, so the three
// methods differ in their package alone.
void LMAppHttpRequest::getLiveFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetLiveFans(userId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::get30daysFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGet30daysFans(userId), std::move(onSuccess), std::move(onFailure));
}

void LMAppHttpRequest::getSuperFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageGetSuperFans(userId), std::move(onSuccess), std::move(onFailure));
}

// Goes through post() and not through the named block variant that login with a password uses, so
// it is not reported under "loginWithUserInfo".
void LMAppHttpRequest::thirdPartLoginWithOpenId(
    Owner owner, const Text& openId, const Text& partner, const Text& nick, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageThirdPartLogin(openId, partner, nick), std::move(onSuccess),
        std::move(onFailure));
}

void LMAppHttpRequest::share2OthersOnSuccess(Owner owner, Success onSuccess, Failure onFailure)
{
    post(owner, HttpRequestMethod::packageShare2Others(), std::move(onSuccess), std::move(onFailure));
}

// The order data becomes part of a url, and the request is a GET through getAddress(). `totalfee`
// and `waitUntilDone` are neighbours and convert into each other silently: passing true, 500 would
// give a fee of 1 and a waiting call. The unit of the fee is not converted here.
void LMAppHttpRequest::getAlixPayOrderString(Owner owner, const Text& userId, const Text& halvaneId, int totalfee,
    bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    getAddress(owner, HttpRequestMethod::packageGetAlixPayOrderString(userId, halvaneId, totalfee), waitUntilDone,
        std::move(onSuccess), std::move(onFailure));
}

// The card type, number and password are three texts in a row that must keep their order. The fee
// follows them here, as in the package call, and the whole set is written into the url by the
// package.
void LMAppHttpRequest::phoneRechargeWithUserId(Owner owner, const Text& userId, const Text& halvaneId,
    const Text& cardType, const Text& cardNo, const Text& cardPwd, int totalfee, bool waitUntilDone, Success onSuccess,
    Failure onFailure)
{
    getAddress(owner, HttpRequestMethod::packagePhoneRecharge(userId, halvaneId, cardType, cardNo, cardPwd, totalfee),
        waitUntilDone, std::move(onSuccess), std::move(onFailure));
}

// Asks about an order by its number, which the caller must have kept from an earlier step. One
// call makes one query; there is no polling here, so repeating it while a result is pending is up
// to the caller.
void LMAppHttpRequest::getPhoneRechargeResultWithOrderNum(
    Owner owner, const Text& orderNum, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    getAddress(owner, HttpRequestMethod::packageGetPhoneRechargeResult(orderNum), waitUntilDone, std::move(onSuccess),
        std::move(onFailure));
}

// Differs from getAlixPayOrderString() by the card type, which stands between `halvaneId` and the
// fee and is passed on in that place.
void LMAppHttpRequest::getUnionPayTNWithUserId(Owner owner, const Text& userId, const Text& halvaneId,
    const Text& cardType, int totalfee, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    getAddress(owner, HttpRequestMethod::packageGetUnionPayTN(userId, halvaneId, cardType, totalfee), waitUntilDone,
        std::move(onSuccess), std::move(onFailure));
}

// No fee is passed, only the user and `halvaneId`. confirmOrderWithUserId() takes the same two
// values plus an order, so they have to be kept until then.
void LMAppHttpRequest::applyOrderFromServerWithUserId(
    Owner owner, const Text& userId, const Text& halvaneId, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    getAddress(owner, HttpRequestMethod::packageGetOrder(userId, halvaneId), waitUntilDone, std::move(onSuccess),
        std::move(onFailure));
}

// The one order call that posts a body: its package holds an address and the data for it, which
// postQuery() takes apart. `order` comes before `thirdOrder`, and as both are Text a swap would
// only show in the confirmation sent.
void LMAppHttpRequest::confirmOrderWithUserId(Owner owner, const Text& userId, const Text& halvaneId, const Text& order,
    const Text& thirdOrder, bool waitUntilDone, Success onSuccess, Failure onFailure)
{
    postQuery(owner, HttpRequestMethod::packageConfirmOrder(userId, halvaneId, order, thirdOrder), waitUntilDone,
        std::move(onSuccess), std::move(onFailure));
}

// The reply is a picture, so the success callback is an ImageSuccess and the request goes straight
// to the client's image function; post() accepts only the Success type. The width precedes the
// height, and both are passed on without a minimum.
void LMAppHttpRequest::getVerificationCode(Owner owner, const Text& type, int imgWidth, int imgHeight,
    bool waitUntilDone, ImageSuccess onSuccess, Failure onFailure)
{
    LMHttpClient::httpGetImageRequestWithPara(owner,
        HttpRequestMethod::packageGetVerificationCode(type, imgWidth, imgHeight), std::move(onSuccess),
        std::move(onFailure));
}

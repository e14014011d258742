/*
 * Gathers the service's requests, from accounts and photos to live rooms, gifts, songs and
 * payments, behind static calls that keep no state of their own. A caller passes an owner, the
 * request's values and two callbacks, and the outcome comes back through the callbacks, since
 * every call returns void. Failures arrive as LMHttpClient shapes them: a transport fault as its
 * 9001 error, a refusal by the service as the error read from the reply. Values of like type stand
 * side by side in many signatures, so argument order needs care at each call site.
 */
#pragma once
#include "service/LMHttpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The older request layer: one call per service request, each joining its builder with an
// LMHttpClient operation. Envelope calls give the parsed reply object to onSuccess. The payment
// calls fetch their addresses synchronously (on the calling thread, never the main one) when
// waitUntilDone is true.
class LMAppHttpRequest {
public:
    using Owner = LMHttpClient::Owner;
    using Text = std::optional<std::string>;
    using Success = LMHttpClient::Success;
    using Failure = LMHttpClient::Failure;
    using ImageSuccess = LMHttpClient::ImageSuccess;

    // The flag sits between passwd and code, whereas registration has email in that place.
    static void LMLoginRequestWithUserName(Owner owner, const Text& name, const Text& passwd, bool autologin,
        const Text& code, Success onSuccess, Failure onFailure);
    // Four Texts in a row, so the compiler accepts them in any order. Text also keeps "not given"
    // (nullopt) apart from "given but blank" (an empty string); turning one into the other at a
    // call site loses that difference.
    static void LMUserRegisterWithUserName(Owner owner, const Text& name, const Text& passwd, const Text& email,
        const Text& code, Success onSuccess, Failure onFailure);
    static void LMUserLogoutOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    // newPassword comes before old. Both are Text, so a swapped call still compiles and offers the
    // new password as the current one.
    static void modifyUserPasswordWithNewPassword(
        Owner owner, const Text& newPassword, const Text& old, const Text& code, Success onSuccess, Failure onFailure);
    static void modifyUserNickNameWithNewName(Owner owner, const Text& nickName, Success onSuccess, Failure onFailure);
    static void modifyUserInfoWithNickname(
        Owner owner, const Text& nickName, const Text& sex, const Text& homeaddr, Success onSuccess, Failure onFailure);
    // Takes a size but no page, so unlike the paged lists it gives the caller no way to ask for a
    // following part.
    static void getUserTotalInfoWithUserId(
        Owner owner, const Text& userId, int size, Success onSuccess, Failure onFailure);
    // page and size are neighbouring ints, in that order here and in the other paged calls.
    // Passing 20, 1 where 1, 20 was meant compiles and asks for page 20 with a size of 1.
    static void getUserFansListWithPageNo(
        Owner owner, int page, int size, const Text& keyword, Success onSuccess, Failure onFailure);
    // An int order stands between size and keyword, and islive follows keyword, so an argument
    // list written for the fans call does not fit here.
    static void getUserFollowListWithPageNo(Owner owner, int page, int size, int order, const Text& keyword,
        bool islive, Success onSuccess, Failure onFailure);
    static void getUserInfoWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    static void uploadUserAvatarPhotoOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void modifyUserEmailAddrWithNewEmail(
        Owner owner, const Text& email, const Text& passwd, Success onSuccess, Failure onFailure);
    static void checkUserEmailBindOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void cancelFollowWithFollowedUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    static void addFollowWithFollowUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    // content is a plain string, so unlike qq and tel it cannot be left out. A caller holding a
    // Text must check that it has a value and unwrap it first.
    static void addFeedbackWithContentText(
        Owner owner, const std::string& content, const Text& qq, const Text& tel, Success onSuccess, Failure onFailure);
    static void GetPhotoListWithUserId(
        Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure);
    // The picture is borrowed by const reference, so the caller's vector is neither changed nor
    // taken over. The type admits an empty vector; check for one before calling if the picture may
    // be missing.
    static void uploadPhotoWithImageData(
        Owner owner, const std::vector<uint8_t>& imageData, Success onSuccess, Failure onFailure);
    static void deletePhotoWithPhotoId(Owner owner, const Text& photoId, Success onSuccess, Failure onFailure);
    static void praisePhotoWithPhotoId(Owner owner, const Text& photoId, Success onSuccess, Failure onFailure);
    static void cancelPraisePhotoWithPhotoId(Owner owner, const Text& photoId, Success onSuccess, Failure onFailure);
    static void getPhotoCommentListWithPhotoId(
        Owner owner, const Text& photoId, int page, int size, Success onSuccess, Failure onFailure);
    static void addPhotoCommentWithPhotoId(Owner owner, const Text& photoId, const Text& content,
        const Text& certifyCode, Success onSuccess, Failure onFailure);
    // Wants the id of the comment, while listing and adding comments take the id of the photo.
    // Both are Text, so a mix-up is not caught at compile time.
    static void deletePhotoCommentWithPhotoDiscussId(
        Owner owner, const Text& photoDiscussId, Success onSuccess, Failure onFailure);
    // type is an int here but a Text in getMyInfoListWithType, so a value kept for one call does
    // not pass to the other unconverted.
    static void getLiveListWithType(Owner owner, int type, int page, int size, Success onSuccess, Failure onFailure);
    static void getMyInfoListWithType(
        Owner owner, const Text& type, int page, int size, Success onSuccess, Failure onFailure);
    static void getRecommandStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getIndexInfoOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    // The eight rank calls, day to super for stars and then for richers, take no period or kind as
    // an argument. The choice lies in the method, so a screen with switchable ranks must pick the
    // call itself; their shared signature lets it hold them in a table of function pointers.
    static void getDayRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getWeekRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getMonthRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getSuperRankOfStarOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getDayRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getWeekRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getMonthRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getSuperRankOfRicherOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void getCurWeekChartsWithPageNo(Owner owner, int page, int size, Success onSuccess, Failure onFailure);
    static void getLastWeekChartsWithPageNo(Owner owner, int page, int size, Success onSuccess, Failure onFailure);
    static void getLiveGiftListWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    // The id expected is a userId, although the method name speaks of a StartId.
    static void getUserGiftRankWithStartId(
        Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure);
    // There is no waitUntilDone here, so in contrast to the payment calls the caller cannot choose
    // how the request waits.
    static void syncGetStarWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    // starId, toId and room are three Texts in a row, and kickoutRoomWithStarId has exactly the
    // same signature. Neither swapped ids nor the wrong one of the two methods would be noticed by
    // the compiler.
    static void banChatWithStarId(Owner owner, const Text& starId, const Text& toId, const Text& room, int time,
        const Text& toNickName, Success onSuccess, Failure onFailure);
    static void kickoutRoomWithStarId(Owner owner, const Text& starId, const Text& toId, const Text& room, int time,
        const Text& toNickName, Success onSuccess, Failure onFailure);
    static void privateChatWithOtherUserId(Owner owner, const Text& toUserId, const Text& content, const Text& room,
        const Text& toNickName, Success onSuccess, Failure onFailure);
    static void getViewerListWithStarId(
        Owner owner, const Text& starId, const Text& room, Success onSuccess, Failure onFailure);
    static void getViewerCountWithStarId(
        Owner owner, const Text& starId, const Text& room, Success onSuccess, Failure onFailure);
    static void getGiftListWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    static void getInterViewGiftListWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    static void getGiftResourceOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    // Has the same shape as sendGiftItemFromStorageToUserId, but takes a giftId where that one
    // takes an itemId. num is signed, so the type does not keep out zero or negative amounts.
    static void sendGiftToUserId(Owner owner, const Text& toUserId, const Text& giftId, int num, const Text& room,
        bool isCustom, Success onSuccess, Failure onFailure);
    static void sendGiftItemFromStorageToUserId(Owner owner, const Text& toUserId, const Text& itemId, int num,
        const Text& room, bool isCustom, Success onSuccess, Failure onFailure);
    static void openLuckyBoxWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    static void getSeatInfowWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    // cost is unsigned, so a negative int converts silently: -1 arrives as 4294967295. Check the
    // sign before the call when the amount is computed.
    static void robSeatWithRoomId(
        Owner owner, const Text& roomId, const Text& seatId, uint32_t cost, Success onSuccess, Failure onFailure);
    static void getLiveWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    static void assignVistorInfoWithRoomId(Owner owner, const Text& roomId, Success onSuccess, Failure onFailure);
    // Five Texts follow the owner, with songname before song and wish before singername; keep to
    // this order, as the types give no help.
    static void chooseSongWithStarId(Owner owner, const Text& starId, const Text& songname, const Text& song,
        const Text& wish, const Text& singername, Success onSuccess, Failure onFailure);
    static void getSongListWithStarId(
        Owner owner, const Text& starId, int page, int size, Success onSuccess, Failure onFailure);
    static void getSearchSongListWithKeyWord(
        Owner owner, const Text& keyword, int page, int size, Success onSuccess, Failure onFailure);
    // Shares its signature with getSongListWithStarId, so replacing one by the other compiles
    // without a warning.
    static void getStarSongListWithStarId(
        Owner owner, const Text& starId, int page, int size, Success onSuccess, Failure onFailure);
    static void addRoomBroadcastWithStarId(
        Owner owner, const Text& starId, const Text& content, Success onSuccess, Failure onFailure);
    // room comes before content, the reverse of privateChatWithOtherUserId. Arguments copied from
    // there would put the room in place of the message.
    static void sendFlyScreenTo(
        Owner owner, const Text& toUserId, const Text& room, const Text& content, Success onSuccess, Failure onFailure);
    static void getStorageByUserIdOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void addMessageToUserId(
        Owner owner, const Text& toUserId, const Text& content, const Text& code, Success onSuccess, Failure onFailure);
    static void getMessageWithUserId(
        Owner owner, const Text& userId, int page, int size, Success onSuccess, Failure onFailure);
    static void deleteMessageWithMessageId(Owner owner, const Text& messageId, Success onSuccess, Failure onFailure);
    static void getStarByKeyword(Owner owner, const Text& keyword, Success onSuccess, Failure onFailure);
    static void getNewMissionListOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    static void handleOverMissionWithMissonId(
        Owner owner, const Text& missionId, const Text& auth, Success onSuccess, Failure onFailure);
    static void getLiveFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    static void get30daysFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    static void getSuperFansWithUserId(Owner owner, const Text& userId, Success onSuccess, Failure onFailure);
    static void thirdPartLoginWithOpenId(
        Owner owner, const Text& openId, const Text& partner, const Text& nick, Success onSuccess, Failure onFailure);
    static void share2OthersOnSuccess(Owner owner, Success onSuccess, Failure onFailure);
    // totalfee is a whole number, so a fractional amount is cut by the implicit conversion: 9.5
    // becomes 9. When waitUntilDone is true, LMHttpClient's synchronous operations run the
    // callback on the calling thread before returning, and take no owner, so cancelling by owner
    // does not reach them.
    static void getAlixPayOrderString(Owner owner, const Text& userId, const Text& halvaneId, int totalfee,
        bool waitUntilDone, Success onSuccess, Failure onFailure);
    // A waiting call can hold its thread for as long as the transport's 30-second limit. cardType,
    // cardNo and cardPwd are adjacent Texts, to be passed in that order.
    static void phoneRechargeWithUserId(Owner owner, const Text& userId, const Text& halvaneId, const Text& cardType,
        const Text& cardNo, const Text& cardPwd, int totalfee, bool waitUntilDone, Success onSuccess,
        Failure onFailure);
    // The order number alone identifies the query, so the caller must keep it. A synchronous reply
    // that is not JSON still reaches onSuccess, as a JSON null, so test the value before reading
    // fields from it.
    static void getPhoneRechargeResultWithOrderNum(
        Owner owner, const Text& orderNum, bool waitUntilDone, Success onSuccess, Failure onFailure);
    static void getUnionPayTNWithUserId(Owner owner, const Text& userId, const Text& halvaneId, const Text& cardType,
        int totalfee, bool waitUntilDone, Success onSuccess, Failure onFailure);
    static void applyOrderFromServerWithUserId(Owner owner, const Text& userId, const Text& halvaneId,
        bool waitUntilDone, Success onSuccess, Failure onFailure);
    // Needs two order texts that applyOrderFromServerWithUserId does not take, so the caller must
    // have both at hand, the order first and thirdOrder second.
    static void confirmOrderWithUserId(Owner owner, const Text& userId, const Text& halvaneId, const Text& order,
        const Text& thirdOrder, bool waitUntilDone, Success onSuccess, Failure onFailure);
    // onSuccess receives a shared picture instead of JSON, and may keep the pointer beyond the
    // callback. It can be null even on success, when the bytes do not decode, so test it before
    // use.
    static void getVerificationCode(Owner owner, const Text& type, int imgWidth, int imgHeight, bool waitUntilDone,
        ImageSuccess onSuccess, Failure onFailure);
};

#pragma once
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ServiceArgs;

// The builders of every service request. An envelope builder puts its arguments into a JSON
// object and returns the signed form fields of `MServices.php`; the other builders return the
// addresses and queries of the payment pages, the verification picture and the song search.
// A nil text (std::nullopt) leaves its key out unless a builder says otherwise.
class HttpRequestMethod {
public:
    using Text = std::optional<std::string>;
    using Parameters = lumora::Parameters;

    // The envelope: mtd, imei, args (percent-encoded JSON, "{}" when nil), pid, sid, uid, st and
    // key, the lower-case MD5 of the fields before it joined without separators.
    static Parameters packageUniversalDictionary(const Text& mtd, const Text& args);

    // Accounts, profile and sign-in. Login, registration and platform login clear the server
    // session first, so that their envelopes carry none.
    static Parameters packageLogin(const Text& name, const Text& passwd, bool autologin, const Text& code);
    static Parameters packageRegister(const Text& name, const Text& passwd, const Text& email, const Text& code);
    static Parameters packageThirdPartLogin(const Text& openId, const Text& partner, const Text& nick);
    static Parameters packageLogout();
    static Parameters packageModifyPassword(const Text& newPassword, const Text& old, const Text& code);
    static Parameters packageModifyNickName(const Text& nickName);
    static Parameters packageModifyUserInfo(const Text& nickName, const Text& sex, const Text& homeaddr);
    static Parameters packageUploadUserLogo();
    static Parameters packageModifyEmailAddr(const Text& email, const Text& passwd);
    static Parameters packageCheckUserEmailBind();
    static Parameters packageGetUserInfo(const Text& userId);
    static Parameters packageGetUserTotalInfo(const Text& userId, int size);
    static Parameters packageGetUserFansList(int page, int size, const Text& keyword);
    static Parameters packageGetUserFollowList(int page, int size, int order, const Text& keyword, bool islive);
    static Parameters dailySignIn();
    static Parameters packageGetUserSignInInfo();
    static Parameters packageUserDailySignIn();
    static Parameters packageGetAwardList();

    // Follows, feedback, photos and message boards.
    static Parameters packageAddFollow(const Text& userId);
    static Parameters packageCancelFollow(const Text& userId);
    static Parameters packageAddFeedback(const std::string& content, const Text& qq, const Text& tel);
    static Parameters packageGetPhotoList(const Text& userId, int page, int size);
    static Parameters packageUploadPhoto(); // the picture travels in the multipart upload
    static Parameters packageDeletePhoto(const Text& photoId);
    static Parameters packagePraisePhoto(const Text& photoId);
    static Parameters packageCancelPraisePhoto(const Text& photoId);
    static Parameters packageGetPhotoCommentList(const Text& photoId, int page, int size);
    static Parameters packageAddPhotoComment(const Text& photoId, const Text& content, const Text& code);
    static Parameters packageDeletePhotoComment(const Text& photoDiscussId);
    static Parameters packageAddMessage(const Text& toUserId, const Text& content, const Text& code);
    static Parameters packageGetMessage(const Text& userId, int page, int size);
    static Parameters packageDeleteMessage(const Text& messageId);

    // Home lists, search, rankings and fans.
    static Parameters packageGetIndexInfo();
    static Parameters packageGetLiveList(int type, int page, int size);
    static Parameters packageGetMyInfoList(const Text& type, int page, int size);
    static Parameters packageGetHomeLiveListWithPage(int page, int size);
    static Parameters packageGetRecommandStar();
    static Parameters packageGetStarByKeyword(const Text& keyword);
    static Parameters packageGetDayOfStar();
    static Parameters packageGetWeekOfStar();
    static Parameters packageGetMonthOfStar();
    static Parameters packageGetSuperOfStar();
    static Parameters packageGetDayOfRicher();
    static Parameters packageGetWeekOfRicher();
    static Parameters packageGetMonthOfRicher();
    static Parameters packageGetSuperOfRicher();
    static Parameters packageGetCurWeekCharts(int page, int size);
    static Parameters packageGetLastWeekCharts(int page, int size);
    static Parameters packageGetUserGiftRank(const Text& userId, int page, int size);
    static Parameters packageGetLiveFans(const Text& userId);
    static Parameters packageGet30daysFans(const Text& userId);
    static Parameters packageGetSuperFans(const Text& userId);
    static Parameters packageOpenImage();

    // Rooms, gifts, seats, chat and songs. The visitor identity clears the server session first.
    static Parameters packageGetLive(const Text& roomId);
    static Parameters packageAssignVistorInfo(const Text& roomId);
    static Parameters packageGetViewerList(const Text& starId, const Text& room);
    static Parameters packageGetViewerCount(const Text& starId, const Text& room);
    static Parameters packageGetSeatInfo(const Text& roomId);
    static Parameters packageRobSeat(const Text& roomId, const Text& seatId, uint32_t cost);
    static Parameters packageAddRoomBroadcast(const Text& starUserId, const Text& content);
    static Parameters packageGetStorageByUserId();
    static Parameters packageUseItemFromStorage(const Text& toUserId, const Text& itemId, int num, const Text& room,
                                                bool isCustom);
    static Parameters packageBanChat(const Text& starId, const Text& toId, const Text& room, int time,
                                     const Text& toNickName);
    static Parameters packageKickoutRoom(const Text& starId, const Text& toId, const Text& room, int time,
                                         const Text& toNickName);
    static Parameters packagePrivateChat(const Text& toUserId, const Text& content, const Text& room,
                                         const Text& toNickName);
    static Parameters packageFlyScreen(const Text& toUserId, const Text& room, const Text& content);
    static Parameters packageGetGiftList(const Text& roomId);
    static Parameters packageGetInterViewGiftList(const Text& roomId);
    static Parameters packageGetLiveGiftList(const Text& roomId);
    static Parameters packageGetGiftResource();
    static Parameters packageSendGift(const Text& toUserId, const Text& giftId, int num, const Text& room,
                                      bool isCustom);
    static Parameters packageOpenLuckyBox(const Text& roomId);
    static Parameters packageSyncGetStar(const Text& roomId);
    static Parameters packageChooseSong(const Text& starId, const Text& songname, const Text& song, const Text& wish,
                                        const Text& singername);
    static Parameters packageGetSongList(const Text& starId, int page, int size);
    static Parameters packageGetStarSongList(const Text& starId, int page, int size);

    // Show rooms, contest votes, missions and start-of-show subscriptions.
    static Parameters packageGetLatest(const Text& roomId);
    static Parameters packageGetStarIndexInfo();
    static Parameters packageGetStarList(int page);
    static Parameters packagePendantInfoWithUserId(const std::string& starUserId);
    static Parameters packageSendVoteWithUserId(const std::string& starUserId);
    static Parameters packageGetVotesInfo();
    static Parameters packageGetNewMissionList();
    static Parameters packageHandleOverMission(const Text& missionId, const Text& auth);
    static Parameters packageShare2Others();
    static Parameters packageUpdatePlatformWithUUID(const std::string& uuid);
    static Parameters packageSubscribeGetListWithPage(int page, int pageSize);
    static Parameters packageAddSubWithStarID(const std::string& starId, const std::string& type);
    static Parameters packageDelSubWithStarID(const std::string& starId, const std::string& type);
    static Parameters packageUpdateSubSettingWithSilent(int silent);
    static Parameters packageGetSubSetting();

    // Web payment addresses on the service's web root. Every inserted text is percent-escaped.
    static std::string packageGetAlixPayOrderString(const Text& userId, const Text& halvaneId, int totalfee);
    static std::string packagePhoneRecharge(const Text& userId, const Text& halvaneId, const Text& cardType,
                                            const Text& cardNo, const Text& cardPwd, int totalfee);
    static std::string packageGetUnionPayTN(const Text& userId, const Text& halvaneId, const Text& cardType,
                                            int totalfee);
    static std::string packageGetPhoneRechargeResult(const Text& orderNum);

    // The query of a verification picture (image.php) and of the song search; neither is signed.
    static Parameters packageGetVerificationCode(const Text& purpose, int width, int height);
    static Parameters packageGetSearchSongList(const Text& keyword, int page, int size);

    // App Store orders on the payment host.
    static Parameters packageCommonOrderString(const Text& userId, const Text& halvaneId);
    static std::string packageGetOrderString(const Text& userId, const Text& halvaneId);
    static std::string packageGetOrder(const Text& userId, const Text& halvaneId);
    static std::string packageConfirmOrderString(const Text& userId, const Text& halvaneId, const Text& order,
                                                 const Text& thirdOrder);
    // { url: the confirmation address, data: the confirmation query to post there }
    static Parameters packageConfirmOrder(const Text& userId, const Text& halvaneId, const Text& order,
                                          const Text& thirdOrder);
    // key=value joined by "&", in the entries' order, every value percent-escaped.
    static std::string DictionaryConvertString(const Parameters& dictionary);

    // True for the room of the show-room programme.
    static bool isQivRoom(const Text& roomId);

private:
    // The envelope of a call with its arguments object.
    static Parameters signedCall(const char* mtd, const ServiceArgs& args);
    // The same for a call that starts a new session: the session is forgotten once the arguments
    // are made, before the envelope is signed, so the envelope carries none.
    static Parameters sessionStartingCall(const char* mtd, const ServiceArgs& args);
    // The lower-case hexadecimal MD5 that every signature uses.
    static std::string signature(std::string_view text);
    // The wall clock cut to the second, as a date formatted without fractions reads back.
    static long long wholeSecondsNow();
    // wholeSecondsNow() followed by "121", stamping payment addresses and pictures.
    static std::string requestStamp();
};

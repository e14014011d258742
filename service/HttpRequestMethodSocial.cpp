/*
 * Builds the parameters of the follow, feedback, photo and message calls. Each method names a
 * service method and passes its ServiceArgs to signedCall; the photo upload has no arguments and
 * goes to packageUniversalDictionary. The lists of photos, photo comments and messages page alike,
 * with "page" and "pageSize".
 */
#include "service/HttpRequestMethod.h"

#include "service/ServiceArgs.h"

using Parameters = HttpRequestMethod::Parameters;

Parameters HttpRequestMethod::packageAddFollow(const Text& userId)
{
    // The id is that of the user to follow, hence the key "followUserId" where other calls here
    // send "userId". Cancelling uses the same key.
    return signedCall("MobileService.FollowService.follow", ServiceArgs().text("followUserId", userId));
}

Parameters HttpRequestMethod::packageCancelFollow(const Text& userId)
{
    return signedCall("MobileService.FollowService.unFollow", ServiceArgs().text("followUserId", userId));
}

Parameters HttpRequestMethod::packageAddFeedback(const std::string& content, const Text& qq, const Text& tel)
{
    // The content is a plain string and goes through always. The two contact fields may be absent
    // and go through orEmpty, so a user can write without leaving either.
    return signedCall("MobileService.QuestionService.add",
        ServiceArgs().always("content", content).orEmpty("qq", qq).orEmpty("tel", tel));
}

Parameters HttpRequestMethod::packageGetPhotoList(const Text& userId, int page, int size)
{
    return signedCall("MobileService.PhotoService.getPhotoList",
        ServiceArgs().text("userId", userId).decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageUploadPhoto()
{
    // These parameters carry no photo data, so the picture has to be added by whoever sends the
    // request.
    return packageUniversalDictionary("MobileService.PhotoService.uploadPhoto", std::nullopt);
}

Parameters HttpRequestMethod::packageDeletePhoto(const Text& photoId)
{
    return signedCall("MobileService.PhotoService.delPhoto", ServiceArgs().text("photoId", photoId));
}

Parameters HttpRequestMethod::packagePraisePhoto(const Text& photoId)
{
    return signedCall("MobileService.PhotoService.praise", ServiceArgs().text("photoId", photoId));
}

Parameters HttpRequestMethod::packageCancelPraisePhoto(const Text& photoId)
{
    return signedCall("MobileService.PhotoService.cancelPraise", ServiceArgs().text("photoId", photoId));
}

Parameters HttpRequestMethod::packageGetPhotoCommentList(const Text& photoId, int page, int size)
{
    // Comments are looked up by the photo's id, not by the user's.
    return signedCall("MobileService.PhotoService.getComment",
        ServiceArgs().text("photoId", photoId).decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageAddPhotoComment(const Text& photoId, const Text& content, const Text& code)
{
    // The service calls a comment a "discuss"; the code argument is sent along unchecked, as it is
    // in packageAddMessage.
    return signedCall("MobileService.PhotoService.discuss",
        ServiceArgs().text("photoId", photoId).text("content", content).text("code", code));
}

Parameters HttpRequestMethod::packageDeletePhotoComment(const Text& photoDiscussId)
{
    // Takes the id of the comment itself, not the id of its photo.
    return signedCall("MobileService.PhotoService.deleteDiscuss", ServiceArgs().text("photoDiscussId", photoDiscussId));
}

Parameters HttpRequestMethod::packageAddMessage(const Text& toUserId, const Text& content, const Text& code)
{
    return signedCall("MobileService.MessageService.addMessage",
        ServiceArgs().text("toUserId", toUserId).text("content", content).text("code", code));
}

Parameters HttpRequestMethod::packageGetMessage(const Text& userId, int page, int size)
{
    // Here userId selects whose messages are listed, whereas packageAddMessage names the receiver
    // "toUserId".
    return signedCall("MobileService.MessageService.getMessage",
        ServiceArgs().text("userId", userId).decimal("page", page).decimal("pageSize", size));
}

Parameters HttpRequestMethod::packageDeleteMessage(const Text& messageId)
{
    return signedCall("MobileService.MessageService.deleteMessage", ServiceArgs().text("messageId", messageId));
}

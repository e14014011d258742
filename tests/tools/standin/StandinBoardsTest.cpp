/*
 * Checks who may write on and delete from message boards and photo comments, and that a profile's
 * message count agrees with its board. Writing goes through the HTTP call with a session and a
 * captcha; other messages are put straight on `service.boards()` when the test needs a given
 * author. What was written is then read back through the list calls.
 */
#include "tests/tools/standin/StandinTestClient.h"
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/MessageBoardDesk.h"

#include <gtest/gtest.h>

namespace lumora::standin_test {
namespace {

using json = nlohmann::json;

// Writing takes a login and a captcha fetched just before, and these helpers supply both. `post`
// writes to the board of 20001 whoever the session belongs to.
class StandinBoardsTest : public StandinTest {
protected:
    Session logIn(const std::string& name, const std::string& password)
    {
        const json reply = call(kLogin, {{"userName", name}, {"password", password}});
        return {reply.value("sid", ""), reply["data"].value("userId", ""), "1"};
    }
    // The image request makes the service issue a code, which is then read from the accounts desk.
    // The picture itself is not looked at.
    std::string captcha(const std::string& type)
    {
        client().Get(("/image.php?t=" + type + "&w=95&h=30&imei=x&r=1").c_str());
        return service.accounts().issuedCaptcha(type);
    }
    json post(const Session& session, const std::string& content, const std::string& code)
    {
        return call("MobileService.MessageService.addMessage",
                    {{"toUserId", "20001"}, {"content", content}, {"code", code}}, session);
    }
};

TEST_F(StandinBoardsTest, WritingNeedsASessionTheRightCaptchaAndAShortText)
{
    const Session demo = logIn("lumora_demo", "demo1234");
    // The captcha is good, so the missing session alone explains the refusal.
    EXPECT_EQ(post({}, "你好", captcha("message"))["status"], AccountsDesk::NoSession);
    EXPECT_EQ(post(demo, "你好", "0000")["status"], AccountsDesk::WrongCaptcha);
    EXPECT_EQ(post(demo, "你好", captcha("photodiscuss"))["status"], AccountsDesk::WrongCaptcha)
        << "a photo captcha does not serve a board";
    // 139 units and an emoji make 141.
    EXPECT_EQ(post(demo, std::string(139, 'a') + "😀", captcha("message"))["errorcode"], "内容不超过140字");
    // 138 units and the two UTF-16 units of the emoji make exactly 140, the longest text that is
    // taken.
    EXPECT_EQ(post(demo, std::string(138, 'a') + "😀", captcha("message"))["status"], 1);
    const std::string code = captcha("message");
    EXPECT_EQ(post(demo, "回复小鹿唱歌:谢谢", code)["status"], 1);
    EXPECT_EQ(post(demo, "再来", code)["status"], AccountsDesk::WrongCaptcha) << "a captcha serves once";

    // Two posts have been accepted by now. A page of one must hold the later of them, so the list
    // runs from newest to oldest.
    const json page = call("MobileService.MessageService.getMessage", {{"userId", "20001"}, {"page", "1"}, {"pageSize", "1"}});
    ASSERT_EQ(page["data"]["list"].size(), 1u);
    // The name between 回复 and the colon has been turned into a link to that user; the rest of the
    // text is unchanged.
    EXPECT_EQ(page["data"]["list"][0]["content"], "回复<a href='user?nickName=小鹿唱歌'>小鹿唱歌</a>:谢谢");
    EXPECT_EQ(page["data"]["list"][0]["userId"], demo.uid);
}

TEST_F(StandinBoardsTest, OnlyTheBoardsOwnerTheAuthorOrThePhotosOwnerDeletes)
{
    const Session demo = logIn("lumora_demo", "demo1234");
    const Session star = logIn("xiaolu_sings", "xiaolu123");
    // Both messages are on the star's board, one by a third user and one by the demo user, so
    // owner and author can be told apart.
    const std::string onStarBoard = service.boards().postMessage(star.uid, "30001", "路过");
    const std::string byDemo = service.boards().postMessage(star.uid, demo.uid, "我写的");
    auto removeMessage = [&](const std::string& id, const Session& s) {
        return call("MobileService.MessageService.deleteMessage", {{"messageId", id}}, s)["status"];
    };
    // Here the demo user is neither the owner nor the author, and the status is 0. He may delete
    // the next one because he wrote it.
    EXPECT_EQ(removeMessage(onStarBoard, demo), 0);
    EXPECT_EQ(removeMessage(byDemo, demo), 1);
    EXPECT_EQ(removeMessage(onStarBoard, star), 1);
    EXPECT_TRUE(service.boards().messagesOf(star.uid).empty());

    const std::string comment = service.boards().postComment("901", "30001", "好看");
    auto removeComment = [&](const Session& s) {
        return call("MobileService.PhotoService.deleteDiscuss", {{"photoDiscussId", comment}}, s)["status"];
    };
    EXPECT_EQ(removeComment(star), 0) << "the photo's owner is not known yet";
    // The right to delete a comment follows the photo's owner, so the same call by the same star
    // succeeds once the owner is recorded.
    service.boards().setPhotoOwner("901", star.uid);
    EXPECT_EQ(removeComment(star), 1);
}

// The count a profile shows is the board the owner opens: posts, deletes and the demo's messages.
TEST_F(StandinBoardsTest, AnOwnersMessageCountIsWhatTheBoardLists)
{
    // The count is compared as dumped JSON: a missing one gives null and one sent as text keeps
    // its quotes, and neither equals a plain 3. The list is one page of 15, so the boards here
    // must stay within that.
    auto counted = [&](const std::string& userId) {
        const json user = call("MobileService.UserService.getUserInfo", {{"userId", userId}})["data"];
        return std::make_pair(user.value("messageCount", json()).dump(),
                              call("MobileService.MessageService.getMessage", {{"userId", userId}, {"page", "1"}, {"pageSize", "15"}})
                                  ["data"]["list"].size());
    };
    EXPECT_EQ(counted("10001"), std::make_pair(std::string("0"), size_t{0}));
    service.seedDemoData();
    EXPECT_EQ(counted("10001"), std::make_pair(std::string("3"), size_t{3}));

    const Session star = logIn("xiaolu_sings", "xiaolu123");
    // The star writes on her own board. The count of 1 that follows also shows that the demo data
    // left this board empty.
    EXPECT_EQ(post(star, "又来啦", captcha("message"))["status"], 1);
    EXPECT_EQ(counted("20001"), std::make_pair(std::string("1"), size_t{1}));
    const std::string id = service.boards().messagesOf("20001").at(0).value("messageId", "");
    EXPECT_EQ(call("MobileService.MessageService.deleteMessage", {{"messageId", id}}, star)["status"], 1);
    EXPECT_EQ(counted("20001"), std::make_pair(std::string("0"), size_t{0}));
}

} // namespace
} // namespace lumora::standin_test

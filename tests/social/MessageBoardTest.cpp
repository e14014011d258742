/*
 * Checks how a board entry is turned into markup, then runs the board screens against the test
 * service: paging, empty boards, replies, deletion, photo comments and closing. Entries are put on
 * the desk first, a screen is opened, and showsRows() waits for its first list; the test then acts
 * through a tap, a drag or a direct call and compares the rows shown with what the desk holds. The
 * own board comes from the application's registry and lies over the window, while other boards are
 * presented by a controller. Posting and deleting are answered later, so changes are awaited
 * before they are read.
 */
#include "account/UserCenterViewController.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "social/BoardEntry.h"
#include "social/LeaveMessageViewController.h"
#include "social/LeaveMsgViewController.h"
#include "social/ViewAlert.h"
#include "social/ViewBackAlert.h"
#include "tests/social/BoardsTest.h"
#include "tests/testkit/HeldReplies.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

TEST(BoardEntryTest, AUserLinkShowsAsAGreenNameAndMeasuresWithoutItsTags)
{
    const std::string linked = "回复<a href='user?id=7'>小明</a>:你好";
    // The link tag becomes a font tag in the name's colour and its href is dropped; the text
    // before and after the name is kept.
    EXPECT_EQ(BoardEntry::markup(linked),
              "<p style = margin:0px ><font style=line-height:1.1; size=12 color=#424242>"
              "回复<font size=12 color=#aacf53>小明</font>:你好</font></p>");
    const auto shown = parseRichTextMarkup(BoardEntry::markup(linked));
    // The name splits the text into three runs: what stands before it, the name itself, and the
    // rest, which returns to the base colour.
    ASSERT_EQ(shown.at(0).runs.size(), 3u);
    EXPECT_EQ(shown[0].runs[1].text, "小明");
    EXPECT_EQ(shown[0].runs[1].style.color, UIColor::rgb255(0xaa, 0xcf, 0x53));
    EXPECT_EQ(shown[0].runs[2].style.color, UIColor::rgb255(0x42, 0x42, 0x42));
    // For measuring, the name stays but its inner font tag goes, leaving one plain run in the same
    // template.
    EXPECT_EQ(BoardEntry::heightMarkup(linked),
              "<p style = margin:0px ><font style=line-height:1.1; size=12 color=#424242>回复小明:你好</font></p>");

    // Without all three markers in order the text goes into the template as it stands.
    for (const std::string text : {"<a href='x'>没有结尾", "</a>反了'><a href", "普通的留言"})
        EXPECT_EQ(BoardEntry::markup(text),
                  "<p style = margin:0px ><font style=line-height:1.1; size=12 color=#424242>" + text + "</font></p>");
    // The 300 letters need several lines where the short text needs one. The margin of 20 makes
    // sure that the row really grew by more than a rounding difference.
    EXPECT_GT(BoardEntry::rowHeight(std::string(300, 'w')), BoardEntry::rowHeight("短") + 20);
}

// Opens the boards in their different ways. The helpers set the owner, the mode and the gallery
// before the screen is shown, because the first request starts by itself after a delay and depends
// on them.
class MessageBoardTest : public BoardsTest {
protected:
    // The own board as the user centre opens it: from the registry, slid over the window.
    std::shared_ptr<LeaveMessageViewController> openOwnBoard()
    {
        auto board = std::dynamic_pointer_cast<LeaveMessageViewController>(app->showViewController("leaveMessageViewController"));
        // Set before view() is first asked for below, so the board already knows whose entries it
        // shows when its view is built.
        board->setUserID(kDemoUser);
        board->setIsOther(false);
        app->window->addSubview(board->view());
        return board;
    }
    template <class Screen>
    std::shared_ptr<Screen> presentPhotoComments(const std::shared_ptr<FakeGallery>& gallery, bool other)
    {
        // Serves both board classes, which take the same settings. The id 901 is the photo the
        // tests store comments under, and the gallery is both the presenter and the one told to
        // refetch on closing.
        auto screen = std::make_shared<Screen>();
        screen->setIsPhotoComment(true);
        screen->setPhotoID("901");
        screen->setIsOther(other);
        screen->setPreView(gallery);
        gallery->presentViewController(screen, false);
        return screen;
    }
    // Serves the loop until the list shows `count` rows after its first request.
    bool showsRows(MessageBoardScreen& screen, int count)
    {
        advance(HVTableView::kFirstRequestDelay);
        return waitFor([&] { return rows(*screen.m_tableView->m_tableView) == count; });
    }
    void postMessages(const std::string& owner, int count)
    {
        // The newest entry is listed first, so of 16 messages the first page holds numbers 16 down
        // to 2 and the second page only number 1.
        for (int i = 1; i <= count; ++i)
            desk().postMessage(owner, kOtherUser, "留言" + std::to_string(i));
    }
};

TEST_F(MessageBoardTest, PagesOf15ShowTheFooterAndTheLastPageRemovesIt)
{
    logIn();
    postMessages(kDemoUser, 16);
    auto board = openOwnBoard();
    ASSERT_TRUE(showsRows(*board, 15));
    EXPECT_EQ(board->m_tableView->footerView(), board->refreshFooterView);
    EXPECT_NE(board->refreshFooterView, nullptr);
    // page() is the page to ask for next, not the one shown: it is 2 as soon as page 1 has
    // arrived.
    EXPECT_EQ(board->page(), 2);
    keepRender(*board->view(), "own-board.png");

    // The argument tells a fresh start from loading more: false adds the next page to the rows,
    // true begins again at page 1.
    board->startAsyncRequestData(false); // scrolled onto the footer
    ASSERT_TRUE(waitFor([&] { return rows(*board->m_tableView->m_tableView) == 16; }));
    EXPECT_EQ(board->m_tableView->footerView(), nullptr);
    EXPECT_EQ(argsOf("MobileService.MessageService.getMessage").back().value("page", ""), "2");

    // A pull-down refresh starts again at page 1 and replaces the rows.
    desk().postMessage(kDemoUser, kOtherUser, "最新");
    board->startAsyncRequestData(true);
    // The desk now holds 17 entries, so the rows drop from 16 to the 15 of page 1, with the new
    // entry on top. Size and first entry together show that the rows were replaced and not
    // extended.
    ASSERT_TRUE(waitFor([&] { return board->arrayMeg.size() == 15 && board->arrayMeg[0].value("content", "") == "最新"; }));
}

TEST_F(MessageBoardTest, AnEmptyBoardSaysSoInEachMode)
{
    logIn();
    // Whose photo it is changes the wording only for photo comments. The own board is opened
    // without regard to the second flag.
    struct Case {
        bool photo, other;
        const char* text;
    } cases[] = {
        {false, false, "没有人给你留言!(-_-)"},
        {true, false, "这张照片没有评论!(-_-)"},
        {true, true, "赶紧评论，抢个沙发！(^_^)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto board = c.photo ? presentPhotoComments<LeaveMessageViewController>(std::make_shared<FakeGallery>(), c.other)
                             : openOwnBoard();
        // The gallery made for this row was never put on screen itself, so the drawer presents the
        // board to bring it up.
        if (c.photo)
            drawer->presentViewController(board, false);
        advance(HVTableView::kFirstRequestDelay);
        ASSERT_TRUE(waitFor([&] { return shows(*board->view(), c.text); }));
        advance(3);
        EXPECT_TRUE(shows(*board->view(), c.text)) << "the empty board keeps saying so once the message has gone";
        if (c.photo)
            drawer->dismissViewControllerAnimated(false);
    }
}

TEST_F(MessageBoardTest, AReplyGoesToTheAuthorsBoardWithTheirNameLinked)
{
    logIn();
    desk().postMessage(kDemoUser, kOtherUser, "你好呀");
    auto board = openOwnBoard();
    ASSERT_TRUE(showsRows(*board, 1));
    auto cell = std::dynamic_pointer_cast<LeaveMessageCell>(
        board->m_tableView->m_tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    const std::string author = cell->username->text();
    EXPECT_FALSE(author.empty());
    // The entry lies on the demo user's board but was written by 20001. The button carries the
    // author's id, so the reply goes to the author's board and not back to this one.
    EXPECT_EQ(cell->actionbtn->targetID, "20001");
    uitest::tap(*cell->actionbtn);
    auto composer = std::dynamic_pointer_cast<ViewAlert>(composerShown());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->titlelabel->text(), "回复");
    EXPECT_EQ(composer->messagebox->text(), "回复" + author + ":");
    EXPECT_TRUE(composer->textplaceholder->isHidden()) << "the hint does not lie over the prefix";
    keepRender(*composer, "reply-composer.png");
    const std::string prefix = composer->messagebox->text();
    // Emptied key by key, as a user would do it, so the hint has to follow the typing. The prefix
    // was saved first because it is typed back in afterwards.
    while (!composer->messagebox->text().empty())
        composer->messagebox->deleteBackward();
    EXPECT_FALSE(composer->textplaceholder->isHidden()) << "emptied, the hint is back";
    uitest::type(*composer->messagebox, prefix);
    EXPECT_TRUE(composer->textplaceholder->isHidden());
    copyCaptcha(*composer);
    composer->messagebox->setText(composer->messagebox->text() + "收到");
    composer->publishAct();
    ASSERT_TRUE(waitFor([&] { return !desk().messagesOf(kOtherUser).empty(); }));
    // The box shows the plain name, and the link is put in only on sending. The prefix must
    // therefore still be at the start of the text, with the user's own words after the colon.
    EXPECT_EQ(desk().messagesOf(kOtherUser)[0].value("content", ""),
              "回复<a href='user?nickName=" + author + "'>" + author + "</a>:收到");
    // The own board reloads and the user's record (and its message count) is asked again.
    ASSERT_TRUE(waitFor([&] { return callsOf("MobileService.MessageService.getMessage") >= 2; }));
    ASSERT_TRUE(waitForCall("MobileService.UserService.getUserInfo"));
}

TEST_F(MessageBoardTest, ASwipeOpensTheDeleteButtonAndDeletingRemovesTheEntry)
{
    logIn();
    postMessages(kDemoUser, 2);
    auto board = openOwnBoard();
    ASSERT_TRUE(showsRows(*board, 2));
    UITableView& table = *board->m_tableView->m_tableView;
    const CGRect row = table.rectForRowAtIndexPath({0, 1});
    // Drags 150 points to the left, 20 points below the top of the second row. Taking y from the
    // table keeps the drag on that row if the row heights change.
    uitest::drag(table, {250, row.origin.y + 20}, {100, row.origin.y + 20}, 4, 0.02);
    ASSERT_EQ(board->editingIndexPath, (NSIndexPath{0, 1}));
    advance(LeaveMessageViewController::kSwipeSeconds);
    // Once the slide is over, the button's left edge is its own width short of 320, which puts its
    // right edge on the right edge of the screen.
    EXPECT_EQ(board->deleteButton->frame().origin.x, 320 - LeaveMessageViewController::kDeleteButtonWidth);
    keepRender(*board->view(), "own-board-delete.png");

    // Read before the tap, since the entry is no longer in the list once the delete is answered.
    const std::string doomed = board->arrayMeg[1].value("messageId", "");
    // Clears the record, so the first deleteMessage call and the getUserInfo call found below come
    // from this deletion and not from opening the board.
    service.clearRequests();
    uitest::tap(*board->deleteButton);
    ASSERT_TRUE(waitFor([&] { return board->arrayMeg.size() == 1; }));
    EXPECT_EQ(board->editingIndexPath, std::nullopt);
    EXPECT_EQ(rows(table), 1);
    ASSERT_EQ(desk().messagesOf(kDemoUser).size(), 1u);
    EXPECT_NE(desk().messagesOf(kDemoUser)[0].value("messageId", ""), doomed);
    EXPECT_EQ(argsOf("MobileService.MessageService.deleteMessage").at(0).value("messageId", ""), doomed);
    ASSERT_TRUE(waitForCall("MobileService.UserService.getUserInfo"));
}

TEST_F(MessageBoardTest, ADeleteAnsweredAfterAReloadRemovesTheEntryItWasFor)
{
    logIn();
    postMessages(kDemoUser, 3);
    auto board = openOwnBoard();
    ASSERT_TRUE(showsRows(*board, 3));
    const std::string doomed = board->arrayMeg[2].value("messageId", "");
    // Holds back only the delete, so the list request of the reload is still answered while the
    // delete is out.
    HeldReplies held(service, HeldReplies::method("MobileService.MessageService.deleteMessage"));
    board->hvTableViewCommitEditingStyle(nullptr, UITableViewCellEditingStyleDelete, {0, 2});
    ASSERT_TRUE(held.waitUntilHeld());
    // Meanwhile a new entry arrives and the list is reloaded: row 2 now holds another entry.
    desk().postMessage(kDemoUser, kOtherUser, "新的");
    board->startAsyncRequestData(true);
    // Three old entries and the new one make four, so the held delete has not taken effect yet.
    // The new entry on top moves the doomed one from row 2 to row 3, and removing by the
    // remembered row would take its neighbour.
    ASSERT_TRUE(waitFor([&] { return board->arrayMeg.size() == 4; }));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([&] { return board->arrayMeg.size() == 3; }));
    for (const auto& entry : board->arrayMeg)
        EXPECT_NE(entry.value("messageId", ""), doomed);
}

TEST_F(MessageBoardTest, AnotherUsersBoardTakesPostsForThatUserAndNoSwipes)
{
    logIn();
    desk().postMessage(kOtherUser, kDemoUser, "我来过");
    auto board = std::make_shared<LeaveMsgViewController>();
    board->setUserID(kOtherUser);
    board->setIsOther(true);
    drawer->presentViewController(board, false);
    ASSERT_TRUE(showsRows(*board, 1));
    EXPECT_TRUE(shows(*board->view(), "Ta的留言"));
    ASSERT_NE(board->commentButton, nullptr);
    EXPECT_EQ(board->commentButton->targetID, "20001");
    EXPECT_TRUE(board->m_tableView->gestureRecognizers().empty());
    keepRender(*board->view(), "other-board.png");

    uitest::tap(*board->commentButton);
    auto composer = std::dynamic_pointer_cast<ViewBackAlert>(composerShown());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->titlelabel->text(), "添加留言");
    copyCaptcha(*composer);
    composer->messagebox->setText("又来了");
    composer->publishAct();
    ASSERT_TRUE(waitFor([&] { return desk().messagesOf(kOtherUser).size() == 2; }));
    // The entry already on the board was put there through the desk, not by a call, so the
    // composer's post is the first addMessage recorded.
    EXPECT_EQ(argsOf("MobileService.MessageService.addMessage").at(0).value("toUserId", ""), kOtherUser);
    ASSERT_TRUE(waitFor([&] { return rows(*board->m_tableView->m_tableView) == 2; }));

    // A refresh whose first page comes back empty keeps the rows shown.
    service.setReply("MobileService.MessageService.getMessage", {{"status", 1}, {"data", {{"list", nlohmann::json::array()}}}});
    board->startAsyncRequestData(true);
    // The row count is 2 before the reply as well as after it, so there is no change to wait for;
    // the empty page must have been handled before the count means anything.
    settle();
    EXPECT_EQ(rows(*board->m_tableView->m_tableView), 2);
}

TEST_F(MessageBoardTest, OnlyACommentAddedMakesTheGalleryRefetchOnClose)
{
    logIn();
    desk().postComment("901", kOtherUser, "第一");
    // The round without a comment comes first. Both rounds use the same stored comments, so each
    // one starts with a single row, and only the second brings the photo to two.
    for (bool commented : {false, true}) {
        SCOPED_TRACE(commented);
        auto gallery = std::make_shared<FakeGallery>();
        drawer->presentViewController(gallery, false);
        auto comments = presentPhotoComments<LeaveMsgViewController>(gallery, true);
        ASSERT_TRUE(showsRows(*comments, commented ? 1 : 1));
        EXPECT_TRUE(shows(*comments->view(), "相册评论"));
        if (commented) {
            auto cell = std::dynamic_pointer_cast<LeaveMessageCell>(
                comments->m_tableView->m_tableView->cellForRowAtIndexPath({0, 0}));
            ASSERT_NE(cell, nullptr);
            // Among photo comments the button carries the photo's id, not the author's: a reply is
            // one more comment on the same photo.
            EXPECT_EQ(cell->actionbtn->targetID, "901");
            uitest::tap(*cell->actionbtn);
            auto composer = composerShown();
            ASSERT_NE(composer, nullptr);
            EXPECT_EQ(composer->titlelabel->text(), "回复评论");
            EXPECT_EQ(composer->textplaceholder->text(), "");
            copyCaptcha(*composer);
            // Added to what the box already holds, so that any prefix put there for the reply is
            // kept.
            composer->messagebox->setText(composer->messagebox->text() + "谢谢");
            composer->publishAct();
            // The flag is set once the comment has gone through and is acted on when the screen
            // closes. Waiting for it here keeps actionBack() from closing too early.
            ASSERT_TRUE(waitFor([&] { return comments->NeedRefreshPhotoComment; }));
            EXPECT_EQ(desk().commentsOf("901").size(), 2u);
        }
        comments->actionBack(nullptr);
        advance(1);
        EXPECT_EQ(gallery->refreshed, commented ? 1 : 0);
        drawer->dismissViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(MessageBoardTest, ClosingTheOwnBoardDropsItFromTheRegistry)
{
    logIn();
    auto board = openOwnBoard();
    advance(HVTableView::kFirstRequestDelay);
    board->actionBack(nullptr);
    // The registry lets go of the board at once, while its view stays in the window until the
    // slide has ended. Opening the board again during the slide therefore does not find the old
    // one there.
    EXPECT_EQ(app->valueForKey("leaveMessageViewController"), nullptr);
    advance(LeaveMessageViewController::kSlideOutSeconds + 0.1);
    EXPECT_EQ(board->view()->superview(), nullptr);
}

} // namespace

namespace {

using namespace lumora;

class BoardFromTheUserCentreTest : public BoardsTest {};

// The user centre slides the board in with the drawer's left menu taken away; the board slides
// out towards the centre and the centre gets its menu back.
TEST_F(BoardFromTheUserCentreTest, TheBoardSlidesInAndBackOutGivingTheMenuBack)
{
    logIn();
    desk().postMessage(kDemoUser, kOtherUser, "你好");
    auto centre = std::dynamic_pointer_cast<UserCenterViewController>(app->showViewController("userCenterViewController"));
    drawer->setCenterViewController(centre);
    centre->view();
    centre->actionMyMessage(nullptr);
    advance(1);
    // actionMyMessage() hands nothing back, so the board it opened is looked up in the registry
    // under the name the own board is kept by.
    auto board = std::dynamic_pointer_cast<LeaveMessageViewController>(app->valueForKey("leaveMessageViewController"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(drawer->leftDrawerViewController(), nullptr);
    ASSERT_TRUE(waitFor([&] { return board->arrayMeg.size() == 1; }));
    EXPECT_TRUE(shows(*board->view(), "我的留言"));

    board->actionBack(nullptr);
    advance(LeaveMessageViewController::kSlideOutSeconds + 0.1);
    EXPECT_EQ(board->view()->superview(), nullptr);
    EXPECT_EQ(app->valueForKey("leaveMessageViewController"), nullptr);
    // It has to be the same menu controller as before, not merely some menu.
    EXPECT_EQ(drawer->leftDrawerViewController(), menu);
}

} // namespace

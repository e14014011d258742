#include "shell/ui/WarningViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Utf16.h"
#include "shell/ui/DeviceInfo.h"
#include "tests/account/ProfileScreensTest.h"
#include "tools/standin/AccountsDesk.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// Rebuilds the expected heading from the same device and bundle values, so the tests hold for
// whatever version they run as. It ends in a space.
std::string prefix()
{
    return "[ios" + std::string(DeviceInfo::kSystemVersion) + " v" + Bundle::shortVersionString() + " "
           + DeviceInfo::kModelName + "] ";
}

TEST(WarningEditTest, TheReportStaysWithin140Characters)
{
    const std::string full(140, 'a');
    const std::string almost(139, 'a');
    // An edit is judged by the length it would leave: the text, less the range, plus the
    // replacement. Replacing 10 of 140 by 10 leaves 140 and passes, while 11 would leave 141 and
    // is refused. The emoji takes 139 to 141.
    struct Case {
        // Only a reference, so the strings above must outlive the table.
        const std::string& text;
        NSRange range;
        std::string replacement;
        bool allowed;
    } cases[] = {
        {almost, {139, 0}, "b", true},        // the 140th character
        {full, {140, 0}, "b", false},         // the 141st
        {full, {139, 1}, "", true},           // deleting is always possible
        {almost, {139, 0}, "😀", false},      // two units where one is left
        {full, {0, 10}, std::string(10, 'c'), true}, // pasting over a selection, same length
        {full, {0, 10}, std::string(11, 'c'), false},
        {full, {130, 10}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement + " at " + std::to_string(c.range.location));
        EXPECT_EQ(WarningViewController::editAllowed(c.text, c.range, c.replacement), c.allowed);
    }
}

TEST(ReportContentTest, TheReportNamesItsTargetAndLosesOnlyItsEnd)
{
    const std::string report(140, 'r');
    const std::string content = reportContent(report, ReportTarget{ReportTarget::User, "20001"}, 140);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the beginning.
    EXPECT_EQ(content.rfind(prefix() + "[被举报用户:20001] rrr", 0), 0u);
    // The heading and the 140 letters together are too long, so the report loses its end until the
    // whole has 140 units.
    EXPECT_EQ(utf16Length(content), 140u);
    EXPECT_EQ(reportContent("看图", ReportTarget{ReportTarget::Photo, "p9"}, 140), prefix() + "[被举报照片:p9] 看图");
    EXPECT_EQ(reportContent("看图", std::nullopt, 140), prefix() + "看图");
    // The cut falls inside an emoji: the whole emoji goes.
    const std::string filler(140 - utf16Length(prefix()) - 1, 'f');
    EXPECT_EQ(reportContent(filler + "👍🏽", std::nullopt, 140), prefix() + filler);
}

class WarningViewControllerTest : public ProfileScreensTest {
protected:
    std::shared_ptr<WarningViewController> present(bool fromPhoto)
    {
        auto screen = std::make_shared<WarningViewController>();
        screen->setIsfromPhoto(fromPhoto);
        screen->setTarget({fromPhoto ? ReportTarget::Photo : ReportTarget::User, "20001"});
        drawer->presentViewController(screen, true);
        advance(1);
        return screen;
    }
    // Sets the text and then reports the change by hand, as typing would. The placeholder goes
    // away on that report.
    static void type(WarningViewController& screen, const std::string& text)
    {
        screen.feedbackTextView->setText(text);
        screen.textViewDidChange(screen.feedbackTextView.get());
    }
};

TEST_F(WarningViewControllerTest, AReportIsSentThankedAndTheScreenCloses)
{
    logIn();
    struct Case {
        bool fromPhoto;
        const char* thanks;
    } cases[] = {{false, "举报提交成功！如经核实，该用户将被禁言或禁播"}, {true, "举报提交成功！如经核实，该照片被删除"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thanks);
        auto screen = present(c.fromPhoto);
        EXPECT_NE(screen->placeholderLabel->superview(), nullptr);
        // The spaces in front and the line break at the end must be gone from what is sent.
        type(*screen, "  他在房间里骂人\n");
        EXPECT_EQ(screen->placeholderLabel->superview(), nullptr);
        if (!c.fromPhoto)
            keepRender(*screen->view(), "report.png");
        screen->actionSubmit(nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(*screen->view(), c.thanks); }));
        // Both cases add to the same records, so the newest one is read.
        EXPECT_EQ(service.accounts().feedback().back().value("content", ""),
                  prefix() + (c.fromPhoto ? "[被举报照片:20001] " : "[被举报用户:20001] ") + "他在房间里骂人");
        EXPECT_EQ(drawer->presentedViewController(), screen);
        // The screen stays up while the thanks can be read and leaves within 1.6 seconds; the
        // further second lets the slide-out end.
        advance(1.6);
        advance(1);
        EXPECT_EQ(drawer->presentedViewController(), nullptr);
    }
}

TEST_F(WarningViewControllerTest, RefusedReportsSendNothing)
{
    auto screen = present(false);
    // Nothing but white space counts as no text.
    type(*screen, " \n\t ");
    screen->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*screen->view(), "请输入举报信息！"));
    advance(3);
    // Setting the text goes round the typing limit, so this reaches the length check that
    // submitting makes for itself.
    type(*screen, std::string(141, 'a'));
    screen->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*screen->view(), "内容不超过140字"));
    advance(3);
    Reachability::setOverride(NetworkStatus::NotReachable);
    // A valid text, so that the network alone can be what stops it.
    type(*screen, "骂人");
    screen->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*screen->view(), "网络不可用，请检查！"));
    settle();
    EXPECT_EQ(callsOf("MobileService.QuestionService.add"), 0u);
}

TEST_F(WarningViewControllerTest, AFailedReportKeepsTheTextToSendAgain)
{
    service.setReply("MobileService.QuestionService.add", {{"status", 0}, {"errorcode", ""}});
    auto screen = present(false);
    type(*screen, "骂人");
    screen->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*screen->view(), "举报信息提交失败"); }));
    // This is longer than a sent report needs to close its screen, so a screen still there now is
    // one that stays.
    advance(3);
    EXPECT_EQ(screen->feedbackTextView->text(), "骂人");
    EXPECT_EQ(drawer->presentedViewController(), screen);
}

} // namespace

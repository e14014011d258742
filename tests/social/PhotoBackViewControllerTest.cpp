/*
 * Drives the report form on the drawer and checks both what it shows and what reaches the service.
 * present() sets the kind of report and the photo before the form is presented; a test then fills
 * the text view, submits, and waits for a message, since the reply arrives later. A success thanks
 * the user and closes the form after a delay, while a failure leaves it open with its text. Time
 * moves on through advance().
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/testing/Typing.h"
#include "shell/ui/DeviceInfo.h"
#include "social/PhotoBackViewController.h"
#include "tests/social/BoardsTest.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

class PhotoBackViewControllerTest : public BoardsTest {
protected:
    std::shared_ptr<PhotoBackViewController> present(bool fromPhoto, std::optional<std::string> photo = std::nullopt)
    {
        auto form = std::make_shared<PhotoBackViewController>();
        form->setIsfromPhoto(fromPhoto);
        if (photo)
            form->setTarget({ReportTarget::Photo, *photo});
        drawer->presentViewController(form, true);
        advance(1);
        return form;
    }
    // Builds the start that the form puts before each report from the same device and bundle
    // values, so the expectations hold when the version or the model changes.
    static std::string prefix()
    {
        return "[ios" + std::string(DeviceInfo::kSystemVersion) + " v" + Bundle::shortVersionString() + " " +
               DeviceInfo::kModelName + "] ";
    }
};

TEST_F(PhotoBackViewControllerTest, AReportNamesThePhotoIsThankedAndTheFormCloses)
{
    logIn();
    auto form = present(true, "901");
    EXPECT_NE(form->placeholderLabel->superview(), nullptr);
    uitest::type(*form->feedbackTextView, "  不雅照片");
    EXPECT_EQ(form->placeholderLabel->superview(), nullptr);
    uitest::type(*form->feedbackTextView, "\n"); // the return key closes the keyboard, adds nothing
    EXPECT_EQ(form->feedbackTextView->text(), "  不雅照片");
    EXPECT_FALSE(form->feedbackTextView->isFirstResponder());
    keepRender(*form->view(), "photo-report.png");

    form->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*form->view(), "举报提交成功！如经核实，该照片被删除"); }));
    EXPECT_EQ(desk().photoReports(), std::vector<std::string>{"901"});
    const auto args = argsOf("MobileService.QuestionService.add").at(0);
    // The two leading spaces typed above are gone: the text is trimmed before it is joined, and
    // the photo's number stands between the device prefix and the text.
    EXPECT_EQ(args.value("content", ""), prefix() + "[被举报照片:901] 不雅照片");
    EXPECT_EQ(args.value("qq", "?"), "");
    EXPECT_EQ(args.value("tel", "?"), "");
    // The form is still up 0.1 s before its delay ends; the 0.2 s step passes the end, and the
    // further second leaves room for the closing animation.
    advance(PhotoBackViewController::kCloseAfterSuccess - 0.1);
    EXPECT_EQ(drawer->presentedViewController(), form);
    advance(0.2);
    advance(1);
    EXPECT_EQ(drawer->presentedViewController(), nullptr);
}

TEST_F(PhotoBackViewControllerTest, AFullReportLosesItsEndToThePrefixAndRefusalsSendNothing)
{
    logIn();
    auto form = present(false);
    form->feedbackTextView->setText(" \n ");
    form->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*form->view(), "请输入举报信息！"));
    EXPECT_TRUE(form->feedbackTextView->isFirstResponder());
    advance(3);
    form->feedbackTextView->setText(std::string(141, 'a'));
    form->actionSubmit(nullptr);
    EXPECT_TRUE(shows(*form->view(), "内容不超过140字"));
    advance(3);
    settle();
    EXPECT_EQ(callsOf("MobileService.QuestionService.add"), 0u);

    // The limit counts the user's text alone, so 140 characters pass. The prefix is then put in
    // front and the whole is cut back to 140 UTF-16 units, which drops as many r's from the end as
    // the prefix is long.
    form->feedbackTextView->setText(std::string(140, 'r'));
    form->actionSubmit(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*form->view(), "举报提交成功！如经核实，该用户将被禁言或禁播"); }));
    const std::string sent = argsOf("MobileService.QuestionService.add").at(0).value("content", "");
    EXPECT_EQ(utf16Length(sent), 140u);
    EXPECT_EQ(sent.rfind(prefix() + "rrr", 0), 0u);
}

TEST_F(PhotoBackViewControllerTest, AFailureShowsTheServicesTextOrItsOwnAndKeepsTheForm)
{
    // A status of 0 is a refusal: a filled errorcode is shown as it came, an empty one gives the
    // form's own text.
    struct Case {
        nlohmann::json reply;
        const char* shown;
    } cases[] = {
        {{{"status", 0}, {"errorcode", "举报太频繁"}}, "举报太频繁"},
        {{{"status", 0}, {"errorcode", ""}}, "举报信息提交失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        service.setReply("MobileService.QuestionService.add", c.reply);
        auto form = present(true);
        form->feedbackTextView->setText("看图");
        form->actionSubmit(nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(*form->view(), c.shown); }));
        advance(3);
        EXPECT_EQ(form->feedbackTextView->text(), "看图");
        EXPECT_EQ(drawer->presentedViewController(), form);
        form->leftDrawerButtonPress(nullptr);
        advance(1);
    }
}

} // namespace

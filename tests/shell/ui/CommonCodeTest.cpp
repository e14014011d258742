/*
 * Exercises the CommonCode helpers in turn: text checks, date fields, save paths, image writing,
 * view swaps, screen pictures and the alert box. Where time matters, the tests advance
 * RunLoop::main() instead of waiting, and files go into the caches folder. The Swap fixture holds
 * an incoming and an outgoing view together with a list of stop reports, which the forward and
 * backward moves are checked against.
 */
#include "shell/ui/CommonCode.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWindow.h"
#include "tests/shell/ui/HomeOnlyShell.h"
#include "tests/shell/ui/TestImages.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <regex>

namespace {

using lumora::CGRectMake;

TEST(CommonCode, NSStringIsNULLForAnythingButANonEmptyText)
{
    EXPECT_FALSE(CommonCode::NSStringIsNULL("0"));
    EXPECT_FALSE(CommonCode::NSStringIsNULL("文"));
    // The value itself must be a text: an array counts as null even when it holds one.
    for (const nlohmann::json& value : {nlohmann::json(""), nlohmann::json(0), nlohmann::json(nullptr),
                                        nlohmann::json::object(), nlohmann::json::array({"a"})})
        EXPECT_TRUE(CommonCode::NSStringIsNULL(value)) << value;
}

TEST(CommonCode, MobileNumbersOfTheKnownRanges)
{
    // The second row keeps eleven digits and changes the prefix, so 129, 147, 154 and 184 fail by
    // their range. The third row breaks the length or the characters instead.
    const std::pair<const char*, bool> cases[] = {
        {"13912345678", true}, {"13412345678", true}, {"15012345678", true}, {"18912345678", true},
        {"12912345678", false}, {"14712345678", false}, {"15412345678", false}, {"18412345678", false},
        {"1391234567", false}, {"139123456789", false}, {" 13912345678", false}, {"1391234567a", false}, {"", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CommonCode::isMobileNumber(text), valid) << text;
}

TEST(CommonCode, EmailNeedsANameAndADottedDomain)
{
    const std::pair<const char*, bool> cases[] = {
        {"a.b+c@example.com", true}, {"x@y.z", true}, {"a@localhost", false},
        {"@example.com", false}, {"a b@example.com", false}, {"a@b.com\n", false}, {"a@.com", false}, {"a@..com", true},
        {"a@b.", false}, {"a@b@c.d", false}, {"a@b.c.", true}, {"名@b.cn", false}, {"", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CommonCode::isEmailValid(text), valid) << text;
    // A long pasted text is answered, not a crash.
    EXPECT_TRUE(CommonCode::isEmailValid(std::string(1 << 20, 'a') + "@b.c"));
    // The length of 7 keeps the zero byte and what follows it in the string; built from the
    // literal alone, the text would end after the first a.
    EXPECT_FALSE(CommonCode::isEmailValid(std::string("a\0b@c.d", 7)));
}

TEST(CommonCode, FormatNSDateGivesLocalFieldsWithWholeSeconds)
{
    const auto date = lumora::parseDate("2014-03-05 08:09:10", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(date);
    // The extra 700 ms are cut off, not rounded: 10.7 s stays 10.
    EXPECT_EQ(CommonCode::FormatNSDate(*date + std::chrono::milliseconds(700)), (CFGregorianDate{2014, 3, 5, 8, 9, 10}));
}

TEST(CommonCode, SavePathsOfTheSameSecondDoNotCollide)
{
    const std::string first = CommonCode::GetRandSavePath();
    EXPECT_TRUE(std::regex_match(first, std::regex(lumora::AppFolders::caches().string() + "/[0-9]{14}\\.png")))
        << first;
    const std::string second = CommonCode::GetRandSavePath();
    // The test wrote no file at the first path, so a name is avoided merely because it was given
    // out. The last four characters are ".png"; cutting them puts the counter before the
    // extension.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-1.png");

    // Advancing the loop moves the clock behind the names too, so no real second has to pass.
    lumora::RunLoop::main().advance(lumora::seconds(1));
    const std::string next = CommonCode::GetRandSavePath();
    EXPECT_NE(next, first);
    ASSERT_TRUE(lumora::writeFileAtomically(next, std::string("taken")));
    lumora::RunLoop::main().advance(lumora::seconds(0.0001));
    // Still the same second: the name given and the file written are both avoided.
    EXPECT_EQ(CommonCode::GetRandSavePath(), next.substr(0, next.size() - 4) + "-1.png");
}

TEST(CommonCode, WriteImageEncodesByTheCaseSensitiveExtension)
{
    const auto image = solidImage(4, 4, 0xFFFF0000u);
    const auto folder = lumora::AppFolders::caches();
    ASSERT_TRUE(CommonCode::writeImage(image, (folder / "a.png").string()));
    ASSERT_TRUE(CommonCode::writeImage(image, (folder / "b.PNG").string()));
    const auto png = lumora::readWholeFile(folder / "a.png");
    const auto jpeg = lumora::readWholeFile(folder / "b.PNG");
    ASSERT_TRUE(png && jpeg);
    // The second byte of a PNG file is 'P', and a JPEG file opens with FF D8. The capital .PNG
    // therefore gave JPEG data.
    EXPECT_EQ((*png)[1], 'P');
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    const auto back = lumora::UIImage::imageWithContentsOfFile((folder / "a.png").string());
    ASSERT_TRUE(back);
    // PNG is lossless, so the red must come back exactly; JPEG data could differ slightly.
    EXPECT_EQ(back->pixelAt(2, 2), 0xFFFF0000u);

    EXPECT_FALSE(CommonCode::writeImage(nullptr, (folder / "c.png").string()));
    EXPECT_FALSE(CommonCode::writeImage(image, ""));
    // a.png is a file by now and cannot serve as a folder, so this write has to fail.
    EXPECT_FALSE(CommonCode::writeImage(image, (folder / "a.png" / "below.png").string()));
}

struct Swap : testing::Test {
    // The incoming view starts small and at another place, so its later frame shows that it took
    // over the position and size of the outgoing one.
    std::shared_ptr<lumora::UIView> in = std::make_shared<lumora::UIView>(CGRectMake(0, 0, 10, 10));
    std::shared_ptr<lumora::UIView> out = std::make_shared<lumora::UIView>(CGRectMake(0, 20, 320, 460));
    std::shared_ptr<int> delegate = std::make_shared<int>(0);
    std::vector<std::string> stops;
    lumora::UIView::DidStop didStop = [this](const std::string&, bool finished, void*) {
        // Interrupted animations are recorded as well, so comparing the whole list also rules out
        // a stray early stop.
        stops.push_back(finished ? "finished" : "removed");
    };
};

TEST_F(Swap, ForwardSlidesTheIncomingViewInFromTheRight)
{
    // Both views move by the outgoing view's width of 320: out goes from x 0 to -320, and in ends
    // on the frame that out had.
    CommonCode::DoMoveInFromLeft(0.3, in, out, delegate, didStop);
    EXPECT_EQ(in->frame(), CGRectMake(0, 20, 320, 460));
    EXPECT_EQ(out->frame(), CGRectMake(-320, 20, 320, 460));
    lumora::RunLoop::main().advance(lumora::seconds(0.29));
    EXPECT_TRUE(stops.empty());
    lumora::RunLoop::main().advance(lumora::seconds(0.02));
    EXPECT_EQ(stops, std::vector<std::string>{"finished"});
}

TEST_F(Swap, BackwardFallsBackOnTheHomeScreenOrDoesNothing)
{
    // With no incoming view and no shell installed there is nothing to bring in, so the outgoing
    // view must stay where it is.
    CommonCode::DoMoveOutFromRight(0.3, nullptr, out, delegate, didStop);
    EXPECT_EQ(out->frame(), CGRectMake(0, 20, 320, 460));

    auto shell = HomeOnlyShell::install(in);
    // The incoming view is null again, but now the installed shell supplies in as the home view.
    // Going backward, out leaves to the right, to x 320.
    CommonCode::DoMoveOutFromRight(0.3, nullptr, out, delegate, didStop);
    EXPECT_EQ(in->frame(), CGRectMake(0, 20, 320, 460));
    EXPECT_EQ(out->frame(), CGRectMake(320, 20, 320, 460));
    lumora::RunLoop::main().advance(lumora::seconds(0.31));
    EXPECT_EQ(stops, std::vector<std::string>{"finished"});
}

TEST(CommonCode, ScreenPictureAndFullScreenFrame)
{
    lumora::UIView view(CGRectMake(5, 5, 100, 50));
    view.setBackgroundColor(lumora::UIColor::redColor());
    const auto picture = CommonCode::GetCurrentScreen(&view);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->tag(), 1000);
    // The picture view starts at the origin and does not take over the view's offset of (5, 5).
    EXPECT_EQ(picture->frame(), CGRectMake(0, 0, 100, 50));
    ASSERT_TRUE(picture->image());
    // 100 points at two pixels each give 200 pixels, so the pixel read next, (100, 50), is the
    // middle of the picture.
    EXPECT_EQ(picture->image()->pixelWidth(), 200);
    EXPECT_EQ(picture->image()->pixelAt(100, 50), 0xFFFF0000u);
    EXPECT_FALSE(CommonCode::GetCurrentScreen(nullptr));

    CommonCode::ResetViewFrame(view);
    EXPECT_EQ(view.frame(), CGRectMake(0, 0, 320, 548));
}

TEST(CommonCode, MessageBoxShowsOneYesButton)
{
    auto window = std::make_shared<lumora::UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    CommonCode::MessageBox("提示", "网络不给力");
    const auto alerts = lumora::UIAlertView::visibleAlerts();
    // ASSERT guards the alerts[0] below, which would read past the end of an empty list.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "网络不给力");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "是");
    EXPECT_FALSE(alerts[0]->delegate());
    // visibleAlerts() is shared by the whole program; an alert left open would be counted by later
    // tests.
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

} // namespace

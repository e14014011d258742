#include "account/DailySignViewController.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/LMProgressHUD.h"
#include "tests/account/ProfileScreensTest.h"
#include "tests/testkit/ScopedTimeZone.h"
#include "tools/standin/SignInDesk.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace lumora;

// Seconds since 1970 of a UTC date and hour.
int64_t utc(int year, unsigned month, unsigned day, int hour)
{
    const std::chrono::sys_days date = std::chrono::year(year) / static_cast<int>(month) / static_cast<int>(day);
    // The date gives whole days, to which the hour is added: January 10, 2026 at hour 12 is 20463
    // days plus 43200 seconds, 1768046400.
    return std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count() + hour * 3600;
}

nlohmann::json dayRecord(int64_t servertime, const nlohmann::json& fields)
{
    // The service's time lies beside the day fields, not among them; the calendar needs both, the
    // time for the month and today, the fields for what was signed.
    return {{"status", 1}, {"servertime", servertime}, {"data", fields}};
}

std::shared_ptr<UIImage> look(const std::string& name)
{
    // Comparisons with the result are between shared pointers, so they hold only while imageNamed
    // hands back the same object for the same name.
    return UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_" + name + ".png");
}

// Whether a label under the view shows the text (a day cell's labels lie on its button).
bool showsLabel(UIView& view, const std::string& text)
{
    for (const auto& label : uitest::findAllOfClass<UILabel>(view))
        if (label->text() == text)
            return true;
    return false;
}

// The day count is kept as JSON so that a case can also hold something that is not a number.
struct CalendarCase {
    int64_t servertime;
    nlohmann::json allDayNum;
    size_t cells;
    CGFloat height;
};

TEST(MonthSignViewTest, CellsFollowTheDaysOfTheMonthAndNeverExceedIt)
{
    ScopedTimeZone zone("UTC0");
    // The count sent is bounded by the month of the service's time: a million in January gives 31
    // cells and 31 in February gives 28. Zero, a negative count and text all give none.
    const CalendarCase cases[] = {
        {utc(2026, 2, 10, 12), 28, 28, 323}, {utc(2026, 1, 10, 12), 31, 31, 376}, {utc(2026, 1, 10, 12), 0, 0, 111},
        {utc(2026, 1, 10, 12), 1000000, 31, 376}, {utc(2026, 2, 10, 12), 31, 28, 323}, {utc(2026, 1, 10, 12), -5, 0, 111},
        {utc(2026, 1, 10, 12), "thirty", 0, 111},
    };
    for (const auto& c : cases) {
        MonthSignView calendar(CGRectMake(0, 9, 320, 20));
        EXPECT_EQ(calendar.getDayNum(), 0);
        calendar.setData(dayRecord(c.servertime, {{"allDayNum", c.allDayNum}, {"dayNum", 2}, {"records", {1, 2}}}));
        EXPECT_EQ(calendar.dayCells.size(), c.cells) << c.allDayNum;
        // Setting the data changes the height alone. At six cells a row, 28 days fill five rows
        // and 31 fill six, which adds the 53 points between 323 and 376. An empty calendar still
        // keeps a height of 111.
        EXPECT_EQ(calendar.frame(), CGRectMake(0, 9, 320, c.height)) << c.allDayNum;
    }
}

TEST(MonthSignViewTest, DaysAreMarkedSignedMissedTodayOrToCome)
{
    ScopedTimeZone zone("UTC0");
    MonthSignView calendar(CGRectMake(0, 9, 320, 20));
    // A signed day may come as a number or as text, as the "3" here. Today is the 10th, so the
    // records cover a past day in each form and today itself.
    calendar.setData(dayRecord(utc(2026, 1, 10, 12),
                               {{"allDayNum", 31}, {"dayNum", 3}, {"precent", 85}, {"records", {1, "3", 10}}}));
    EXPECT_EQ(calendar._numLabel->text(), "3");
    EXPECT_EQ(calendar._percentLabel->text(), "85%");
    const auto& cells = calendar.dayCells;
    // Cells are indexed from zero, so day 10 is cell 9. Signed today has its own image, different
    // from the one for an earlier signed day.
    EXPECT_EQ(cells[9]->backgroundImageForState(UIControlStateNormal), look("signedtoday"));
    EXPECT_EQ(cells[9]->titleForState(UIControlStateNormal), "10");
    EXPECT_EQ(cells[2]->backgroundImageForState(UIControlStateNormal), look("signed"));
    EXPECT_EQ(cells[2]->titleColorForState(UIControlStateNormal), UIColor::rgb255(145, 116, 28));
    EXPECT_EQ(cells[1]->backgroundImageForState(UIControlStateNormal), look("nosign"));
    EXPECT_EQ(cells[10]->backgroundImageForState(UIControlStateNormal), look("waitsign"));
    // The seventh cell is back at the left edge one row down, which fixes six cells to a row.
    EXPECT_EQ(cells[6]->frame(), CGRectMake(13, 111, 40, 40));
    EXPECT_TRUE(calendar.getSignStatus());
    // Two missing images would compare equal as null pointers, so the comparisons above prove
    // something only if the images exist.
    EXPECT_TRUE(look("nosign") && look("signed") && look("signedtoday") && look("waitsign") && look("currentnosign"));

    MonthSignView unsignedToday(CGRectMake(0, 9, 320, 20));
    // An unsigned today has an empty button title; its number and the word for today are separate
    // labels on the cell.
    unsignedToday.setData(dayRecord(utc(2026, 1, 10, 12), {{"allDayNum", 31}, {"records", {1}}}));
    EXPECT_EQ(unsignedToday.dayCells[9]->backgroundImageForState(UIControlStateNormal), look("currentnosign"));
    EXPECT_EQ(unsignedToday.dayCells[9]->titleForState(UIControlStateNormal), "");
    EXPECT_TRUE(showsLabel(*unsignedToday.dayCells[9], "今天"));
    EXPECT_TRUE(showsLabel(*unsignedToday.dayCells[9], "10"));
    EXPECT_FALSE(unsignedToday.getSignStatus());

    MonthSignView noRecords(CGRectMake(0, 9, 320, 20));
    // Records that are not a list leave today drawn like a missed day, without the today label. An
    // empty list is different: the next test expects the open-today image with one.
    noRecords.setData(dayRecord(utc(2026, 1, 10, 12), {{"allDayNum", 31}, {"records", "1,10"}}));
    EXPECT_EQ(noRecords.dayCells[9]->backgroundImageForState(UIControlStateNormal), look("nosign"));
    EXPECT_FALSE(showsLabel(*noRecords.dayCells[9], "今天"));
    EXPECT_FALSE(noRecords.getSignStatus());
}

TEST(MonthSignViewTest, TodayIsTheServiceTimeInTheDevicesZone)
{
    // 20:00 UTC on the last day of February is already the first of March eight hours east.
    const int64_t servertime = utc(2026, 2, 28, 20);
    // An explicit empty array is needed, since empty braces would make a JSON null.
    const nlohmann::json fields = {{"allDayNum", 31}, {"records", nlohmann::json::array()}};
    {
        ScopedTimeZone zone("UTC0");
        MonthSignView calendar(CGRectMake(0, 9, 320, 20));
        calendar.setData(dayRecord(servertime, fields));
        // The same 31 is cut to February's 28 here and stands in March below, so the month too
        // follows the zone. The assertion stops the test before a missing cell is indexed.
        ASSERT_EQ(calendar.dayCells.size(), 28u);
        EXPECT_EQ(calendar.dayCells[27]->backgroundImageForState(UIControlStateNormal), look("currentnosign"));
    }
    {
        // POSIX zone strings count hours west of Greenwich, so CST-8 is eight hours east and 20:00
        // becomes 04:00 the next day.
        ScopedTimeZone zone("CST-8");
        MonthSignView calendar(CGRectMake(0, 9, 320, 20));
        calendar.setData(dayRecord(servertime, fields));
        ASSERT_EQ(calendar.dayCells.size(), 31u);
        EXPECT_EQ(calendar.dayCells[0]->backgroundImageForState(UIControlStateNormal), look("currentnosign"));
        EXPECT_EQ(calendar.dayCells[1]->backgroundImageForState(UIControlStateNormal), look("waitsign"));
    }
}

nlohmann::json awards(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"info", "奖" + std::to_string(i)}, {"type", "empty"}, {"url", ""}});
    return list;
}

// The name a card shows once turned.
std::string face(UIButton& card)
{
    // The button's own title label is passed over, so its text is not mistaken for an award; a
    // card with no other text gives an empty string.
    for (auto& label : uitest::findAllOfClass<UILabel>(card))
        if (!label->text().empty() && label.get() != &card.titleLabel())
            return label->text();
    return {};
}

TEST(LotteryViewTest, CardsAndTheBandOfDays)
{
    const nlohmann::json bands = SignInDesk::awardBands();
    auto four = LotteryView::make(CGRectMake(0, 44, 320, 504), {{"allAward", awards(4)}}, bands, 0);
    ASSERT_EQ(four->btnArray.size(), 4u);
    // Three cards make a row, 103 points apart across and 110 down: card 2 starts at 2 * 103 = 206
    // and card 3 begins the second row.
    EXPECT_EQ(four->btnArray[2]->frame(), CGRectMake(206, 0, 71, 95));
    EXPECT_EQ(four->btnArray[3]->frame(), CGRectMake(0, 110, 71, 95));
    // Twelve awards are cut to the nine cards of a full grid, and a reply without an award list
    // lays none.
    EXPECT_EQ(LotteryView::make(CGRectMake(0, 44, 320, 504), {{"allAward", awards(12)}}, bands, 0)->btnArray.size(), 9u);
    EXPECT_TRUE(LotteryView::make(CGRectMake(0, 44, 320, 504), nlohmann::json::object(), bands, 0)->btnArray.empty());
    auto title = std::dynamic_pointer_cast<UILabel>(uitest::findByText(*four, "签到成功!请翻牌抽奖!"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font().pointSize(), 15);

    // The day passed in counts the sign-ins before this one, so the band is chosen by day + 1.
    // Four earlier days make this the fifth, still in band "5"; five make it the sixth, the first
    // of band "15". The other pairs sit just past the next two edges.
    const std::pair<int, const char*> days[] = {{4, "5"}, {5, "15"}, {15, "25"}, {25, "31"}};
    for (auto [day, band] : days) {
        auto lottery = LotteryView::make(CGRectMake(0, 44, 320, 504), {{"allAward", awards(9)}}, bands, day);
        EXPECT_EQ(lottery->dayLabel->text(), std::to_string(day + 1));
        std::string names;
        // The bands are const, and looking up a key that a const JSON object lacks is undefined,
        // so each key in the table must exist in them.
        for (const auto& name : bands[band])
            names += (names.empty() ? "" : "、") + name.get<std::string>();
        EXPECT_EQ(lottery->awardsLabel->text(), names) << day;
    }
}

TEST(LotteryViewTest, TheWonAwardGoesUnderTheTappedCard)
{
    const nlohmann::json all = awards(9);
    // The won award is number 7 of the list while card 2 gets tapped, so the two have to change
    // places for the win to show there.
    auto lottery = LotteryView::make(CGRectMake(0, 44, 320, 504), {{"allAward", all}, {"luckyAward", all[7]}}, {}, 0);
    uitest::tap(*lottery->btnArray[2]);
    EXPECT_TRUE(lottery->getStatus());
    // The tapped card has its award at once; the other faces are read after the turn time has
    // passed.
    EXPECT_EQ(face(*lottery->btnArray[2]), "奖7");
    RunLoop::main().advance(seconds(LotteryView::kTurnSeconds));
    // Award 2, displaced by the win, is now under card 7, and cards outside the swap keep their
    // own.
    EXPECT_EQ(face(*lottery->btnArray[7]), "奖2");
    EXPECT_EQ(face(*lottery->btnArray[0]), "奖0");
    uitest::tap(*lottery->btnArray[4]); // drawn already
    // A second draw would have swapped award 4 away from its place in the list.
    EXPECT_EQ(lottery->data["allAward"][4]["info"], "奖4");

    // A won award that matches nothing in the list has no card to swap with: it shows on the
    // tapped card and the list stays as it was.
    auto unmatched = LotteryView::make(CGRectMake(0, 44, 320, 504),
                                       {{"allAward", all}, {"luckyAward", {{"info", "别的"}, {"type", "empty"}}}}, {}, 0);
    uitest::tap(*unmatched->btnArray[1]);
    RunLoop::main().advance(seconds(LotteryView::kTurnSeconds));
    EXPECT_EQ(face(*unmatched->btnArray[1]), "别的");
    EXPECT_EQ(unmatched->data["allAward"], all);
    EXPECT_EQ(face(*unmatched->btnArray[3]), "奖3");
}

class DailySignTest : public ProfileScreensTest {
protected:
    std::shared_ptr<DailySignViewController> openScreen()
    {
        auto screen = std::make_shared<DailySignViewController>();
        app->window->addSubview(screen->view());
        // The button exists and the loading view is gone only once the screen is ready to tap.
        // Fatal assertions need a void function, so a timeout here is recorded and the test goes
        // on.
        EXPECT_TRUE(waitFor([&] { return screen->signInButton && !screen->_loadView; }));
        return screen;
    }
};

TEST_F(DailySignTest, SignInOnceADayAndDrawACard)
{
    ScopedTimeZone zone("CST-8");
    logIn();
    service.signIns().setNow(utc(2026, 1, 10, 4)); // noon in the service's zone
    // Three earlier days, none of them today, so the calendar counts 3 and the button is still
    // open.
    service.signIns().addSignedDays(kDemoUser, {2, 3, 4});
    auto screen = openScreen();
    MonthSignView& calendar = *screen->monthSignView;
    ASSERT_EQ(calendar.dayCells.size(), 31u);
    EXPECT_EQ(calendar.getDayNum(), 3);
    EXPECT_FALSE(calendar.getSignStatus());
    EXPECT_TRUE(showsLabel(*calendar.dayCells[9], "今天"));
    EXPECT_TRUE(uitest::findByText(*screen->rulesBox, "1-5天 玫瑰、棒棒糖"));
    keepRender(*screen->view(), "daily-sign.png");

    uitest::tap(*screen->signInButton);
    // Both conditions are awaited because the calendar's new state comes from a further request,
    // not from the lottery's opening.
    ASSERT_TRUE(waitFor([&] { return screen->isShowLotteryView && screen->monthSignView->getSignStatus(); }));
    EXPECT_TRUE(UserInfo::sharedInstance().isSignin());
    auto lottery = screen->lotteryView;
    // Three days signed before plus this one.
    EXPECT_EQ(lottery->dayLabel->text(), "4");
    ASSERT_EQ(lottery->btnArray.size(), 9u);
    uitest::tap(*lottery->btnArray[2]);
    const auto won = service.signIns().awardsOf(kDemoUser);
    // The service must have recorded exactly one award, and the tapped card must show that one,
    // not a choice made by the client.
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(face(*lottery->btnArray[2]), won[0]["info"]);
    RunLoop::main().advance(seconds(2 * LotteryView::kTurnSeconds)); // the tapped card's turn, then the others'
    keepRender(*screen->view(), "daily-sign-lottery.png");

    // A second sign-in the same day is refused and lays no lottery over the screen.
    screen->leftDrawerButtonPress(screen->backBtn.get());
    // With the card drawn, the back button closes the lottery without asking and leaves the screen
    // open.
    EXPECT_FALSE(screen->isShowLotteryView);
    uitest::tap(*screen->signInButton);
    ASSERT_TRUE(waitFor([&] { return shows(*screen->view(), SignInDesk::kSignedAlready); }));
    EXPECT_FALSE(screen->lotteryView);
    // The refused attempt reached the service as well; the refusal is the service's answer, not a
    // check in the client.
    EXPECT_EQ(callsOf("MobileService.UserService.logUserDayRecord"), 2u);

    // The next day the service takes a sign-in again.
    advance(LMProgressHUD::kMessageSeconds + 1); // the refusal's toast has gone
    service.signIns().setNow(utc(2026, 1, 11, 4));
    // Moving the service's clock does not change the screen; the new day shows only after the day
    // record is asked for again.
    screen->requestSignInData();
    ASSERT_TRUE(waitFor([&] {
        return screen->monthSignView->dayCells.at(10)->backgroundImageForState(UIControlStateNormal) == look("currentnosign");
    }));
    uitest::tap(*screen->signInButton);
    ASSERT_TRUE(waitFor([&] { return screen->isShowLotteryView; }));
    // Four signed days now lie behind this sign-in, so the refused attempt was not counted.
    EXPECT_EQ(screen->lotteryView->dayLabel->text(), "5");
}

// The service's clock is pinned at noon UTC on the 10th, the 10th in the device's zone and eight
// hours east alike, so that what shows after the sign-in is the client's doing: it asks for the
// day record again and redraws the calendar and the button.
TEST_F(DailySignTest, AfterSigningInTodayLooksSignedAndSoDoesTheButton)
{
    ScopedTimeZone zone("UTC0");
    logIn();
    service.signIns().setNow(utc(2026, 1, 10, 12));
    auto screen = openScreen();
    ASSERT_EQ(screen->monthSignView->dayCells.at(9)->backgroundImageForState(UIControlStateNormal), look("currentnosign"));
    uitest::tap(*screen->signInButton);
    // Waiting for the calendar as well as the lottery keeps the image checks from reading the
    // cells before the redraw.
    ASSERT_TRUE(waitFor([&] { return screen->isShowLotteryView && screen->monthSignView->getSignStatus(); }));
    EXPECT_EQ(screen->monthSignView->dayCells.at(9)->backgroundImageForState(UIControlStateNormal), look("signedtoday"));
    EXPECT_EQ(screen->signInButton->backgroundImageForState(UIControlStateNormal),
              UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_hadsigninbtn.png"));
}

// Unlike after a draw, back now raises an alert: button 0 keeps the lottery and button 1 drops it.
// The handler is called directly with no alert view, so it has to work from the index alone.
TEST_F(DailySignTest, LeavingAnUndrawnLotteryAsksFirst)
{
    logIn();
    auto screen = openScreen();
    uitest::tap(*screen->signInButton);
    ASSERT_TRUE(waitFor([&] { return screen->isShowLotteryView; }));
    screen->leftDrawerButtonPress(screen->backBtn.get());
    EXPECT_TRUE(screen->isShowLotteryView) << "the alert asks before the lottery goes";
    screen->alertViewClickedButtonAtIndex(nullptr, 0);
    EXPECT_TRUE(screen->isShowLotteryView);
    screen->alertViewClickedButtonAtIndex(nullptr, 1);
    EXPECT_FALSE(screen->isShowLotteryView);
    EXPECT_FALSE(screen->lotteryView);

    // With no lottery left, back closes the screen itself, which leaves its parent view once the
    // slide has run.
    screen->leftDrawerButtonPress(screen->backBtn.get());
    advance(DailySignViewController::kSlideSeconds);
    EXPECT_FALSE(screen->view()->superview());
}

} // namespace

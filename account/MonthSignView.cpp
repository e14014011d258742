/*
 * Draws a month of sign-in days from a JSON reply. setData stores the reply and calls fitSize,
 * which reads the counts, replaces the day cells, sets the height and calls the delegate last.
 * dayCell picks the look of one day and, as a side effect, records in hadSignIn that today is
 * signed, so getSignStatus depends on a layout having run.
 */
#include "account/MonthSignView.h"

#include "account/PlainLabel.h"
#include "account/TextWidth.h"

#include "platform/foundation/Clock.h"
#include "service/JsonRead.h"

#include <algorithm>
#include <ctime>

using namespace lumora;

namespace {

constexpr UIColor kCalendarGrey = UIColor::rgb255(96, 96, 96);
constexpr UIColor kWaitingGrey = UIColor::rgb255(146, 146, 146);
constexpr UIColor kSignedBrown = UIColor::rgb255(145, 116, 28);

std::tm localTime(int64_t secondsSince1970)
{
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// tm_mon counts from 0, so 1 is February. The century rule makes February 2000 have 29 days and
// February 2100 have 28.
int daysInMonth(const std::tm& date)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = date.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return date.tm_mon == 1 && leap ? 29 : kDays[date.tm_mon];
}

} // namespace

MonthSignView::MonthSignView(const CGRect& frame) : UIView(frame)
{
    const CGFloat width = frame.size.width;
    const std::tm now = localTime(static_cast<int64_t>(Clock::timeIntervalSince1970()));
    char month[32];
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 print as 2024年03月.
    std::snprintf(month, sizeof month, "%04d年%02d月", now.tm_year + 1900, now.tm_mon + 1);
    monthLabel = plainLabel(CGRectMake(15, 0, width - 30, 30), month, 16, kCalendarGrey, NSTextAlignmentLeft);
    addSubview(monthLabel);
    addSubview(plainLabel(CGRectMake(15, 30, width - 30, 20), "你本月已签到      天，击败了璐摩         的用户", 13, kCalendarGrey,
                     NSTextAlignmentLeft));
    // The numbers lie over the blanks of the summary, wherever this font puts them.
    const CGFloat numberX = 15 + textWidth("你本月已签到", 13);
    // This text must stay equal to the start of the summary, its six spaces included, and be
    // measured at the same size 13. Otherwise the percentage is drawn over words.
    const CGFloat percentX = 15 + textWidth("你本月已签到      天，击败了璐摩", 13);
    _numLabel = plainLabel(CGRectMake(numberX, 30, textWidth("      ", 13), 20), "", 13, UIColor::rgb255(152, 180, 40),
                      NSTextAlignmentCenter);
    _percentLabel = plainLabel(CGRectMake(percentX, 30, textWidth("         ", 13), 20), "", 13, UIColor::rgb255(251, 125, 70),
                          NSTextAlignmentCenter);
    // Added after the summary, so the numbers are drawn above it.
    addSubview(_numLabel);
    addSubview(_percentLabel);
}

void MonthSignView::setData(const nlohmann::json& reply)
{
    data = reply;
    fitSize();
}

int MonthSignView::getDayNum() const
{
    const nlohmann::json* fields = data.is_object() ? jsonObject(data, "data") : nullptr;
    return fields ? jsonInt(*fields, "dayNum") : 0;
}

// The first row is part of the 111 and each further row adds 53: 6 days give 111, 7 give 164, and
// 31 give 111 + 5 * 53 = 376. No days still give 111.
CGFloat MonthSignView::heightFor(int days)
{
    return days < 1 ? 111 : 111 + kRowStep * ((days - 1) / 6);
}

void MonthSignView::fitSize()
{
    // Stands in for a missing data object, so the reads below need no null checks; it is static
    // because fields refers to it.
    static const nlohmann::json kNone = nlohmann::json::object();
    const nlohmann::json* found = data.is_object() ? jsonObject(data, "data") : nullptr;
    const nlohmann::json& fields = found ? *found : kNone;
    const std::tm serviceDay = localTime(data.is_object() ? jsonInteger(data, "servertime") : 0);
    const int today = serviceDay.tm_mday;
    // However many days the reply claims, the month has no more than its own.
    const int days = std::clamp(jsonInt(fields, "allDayNum"), 0, daysInMonth(serviceDay));
    // Null when there is no such array, which differs from an empty one: only with an array can
    // today be marked as not yet signed.
    const nlohmann::json* records = jsonArray(fields, "records");

    _numLabel->setText(std::to_string(jsonInt(fields, "dayNum")));
    _percentLabel->setText(std::to_string(jsonInt(fields, "precent")) + "%");
    // Clearing the vector alone would drop these references but leave the old cells on the view,
    // under the new ones.
    for (auto& cell : dayCells)
        cell->removeFromSuperview();
    dayCells.clear();
    for (int day = 1; day <= days; ++day) {
        // An entry that yields the fallback -1 matches no day, as days start at 1.
        const bool isSigned = records && std::any_of(records->begin(), records->end(),
                                                     [day](const nlohmann::json& d) { return jsonInt(d, -1) == day; });
        dayCells.push_back(dayCell(day, today, isSigned, records != nullptr));
        addSubview(dayCells.back());
    }
    // The height is set before the delegate is told, since the delegate lays out what lies below.
    setFrame(CGRectMake(frame().origin.x, frame().origin.y, frame().size.width, heightFor(days)));
    if (auto delegate = resizeDelegate.lock())
        delegate->autoFitTheSize();
}

std::shared_ptr<UIButton> MonthSignView::dayCell(int day, int today, bool isSigned, bool recordsKnown)
{
    const int i = day - 1;
    auto cell = UIButton::buttonWithType(UIButtonTypeCustom);
    // Day 8 has i = 7, so column 1 and row 1: x = 51 + 13 = 64 and y = 53 + 58 = 111.
    cell->setFrame(CGRectMake((i % 6) * kColumnStep + 13, (i / 6) * kRowStep + 58, kCellSize, kCellSize));
    cell->titleLabel().setFont(UIFont::systemFontOfSize(14));
    // The starting look is kept by a past day without a record, and by today when there is no
    // records array.
    std::string look = "nosign";
    UIColor colour = kWaitingGrey;
    std::string title = std::to_string(day);
    // Tested first, so a record for a day still to come does not show as signed.
    if (day > today) {
        look = "waitsign";
    } else if (isSigned) {
        colour = kSignedBrown;
        look = day == today ? "signedtoday" : "signed";
        if (day == today)
            hadSignIn = true;
    } else if (day == today && recordsKnown) {
        look = "currentnosign";
        // The number moves to a label in the upper half, above 今天; a title left in place would
        // draw it twice.
        title.clear();
        cell->addSubview(plainLabel(CGRectMake(0, 0, kCellSize, kCellSize / 2), std::to_string(day), 14,
                               UIColor::whiteColor(), NSTextAlignmentCenter));
        cell->addSubview(plainLabel(CGRectMake(0, kCellSize / 2, kCellSize, kCellSize / 2), "今天", 14,
                               UIColor::whiteColor(), NSTextAlignmentCenter));
        cell->setSelected(true);
    }
    cell->setTitle(title, UIControlStateNormal);
    cell->setTitleColor(colour, UIControlStateNormal);
    // The look is part of the file name, so each value above needs an image of that name in the
    // bundle.
    const auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_" + look + ".png");
    cell->setBackgroundImage(image, UIControlStateNormal);
    cell->setBackgroundImage(image, UIControlStateHighlighted);
    return cell;
}

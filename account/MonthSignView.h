#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// Told after each layout of the calendar, to lay out what lies below it.
class MonthSignResize {
public:
    virtual ~MonthSignResize() = default;
    virtual void autoFitTheSize() = 0;
};

// The sign-in calendar: the month, how many days were signed and the share of users beaten,
// and one cell per day of the month (six a row, day 1 first) marked signed, missed, today or
// still to come. Today is the day of the service's time in the device's time zone.
class MonthSignView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kCellSize = 40;
    static constexpr lumora::CGFloat kColumnStep = 51;
    static constexpr lumora::CGFloat kRowStep = 53;

    explicit MonthSignView(const lumora::CGRect& frame);

    // The whole reply of the day-record call.
    nlohmann::json data;
    bool hadSignIn = false;
    std::shared_ptr<lumora::UILabel> monthLabel;
    std::shared_ptr<lumora::UILabel> _numLabel;
    std::shared_ptr<lumora::UILabel> _percentLabel;
    // The day cells of the latest layout, day 1 first.
    std::vector<std::shared_ptr<lumora::UIButton>> dayCells;
    std::weak_ptr<MonthSignResize> resizeDelegate;

    void setData(const nlohmann::json& reply);
    // Lays out the day cells (never more than the month of the service's time has), takes the
    // height of their rows and tells the delegate.
    void fitSize();
    int getDayNum() const;
    bool getSignStatus() const { return hadSignIn; }
    // The height of a calendar of that many days.
    static lumora::CGFloat heightFor(int days);

private:
    std::shared_ptr<lumora::UIButton> dayCell(int day, int today, bool isSigned, bool recordsKnown);
};

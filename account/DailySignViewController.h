#pragma once
#include "platform/foundation/Error.h"
#include "account/LotteryView.h"
#include "account/MonthSignView.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIScrollView.h"
#include "shell/ui/RootViewController.h"

#include <nlohmann/json.hpp>

// "每日签到": the month's calendar, the sign-in button, the rules and the awards of each band of
// signed days; after a sign-in the card lottery lies over the screen. Opened over the window by
// the home screen; its view leaves the window at the end of its slide-out.
class DailySignViewController : public RootViewController, public MonthSignResize, public lumora::UIAlertViewDelegate {
public:
    static constexpr double kSlideSeconds = 0.35;

    std::shared_ptr<MonthSignView> monthSignView;
    std::shared_ptr<lumora::UIScrollView> scrollView;
    std::shared_ptr<LotteryView> lotteryView;
    bool isShowLotteryView = false;
    // The award bands: "5", "15", "25", "31", each a list of award names.
    nlohmann::json _rewardDict = nlohmann::json::object();
    std::shared_ptr<lumora::UIView> _loadView;
    // The elements below the calendar, of the latest layout.
    std::shared_ptr<lumora::UIButton> signInButton;
    std::shared_ptr<lumora::UIView> rulesBox;

    void viewDidLoad() override;
    // The day record, then the award list; the calendar is filled when both came.
    void requestSignInData();
    void actionSignInBtn(lumora::UIButton* sender);
    void autoFitTheSize() override;
    // Closes the lottery (asking first while no card was drawn), else the screen.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

private:
    std::shared_ptr<DailySignViewController> self();
    void showWait();
    void removeWait();
    // The reply of a day-record or sign-in call when it is a success; otherwise the failure is
    // shown and the wait ends.
    std::optional<nlohmann::json> acceptedReply(const std::optional<std::string>& reply,
                                                const std::optional<lumora::Error>& error);
    void dayRecordArrived(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    void awardsArrived(const nlohmann::json& dayRecord, const std::optional<std::string>& reply,
                       const std::optional<lumora::Error>& error);
    void signedIn(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    void closeLottery();
    // Lays the rules box from `top` down; its bottom.
    lumora::CGFloat layOutRules(lumora::CGFloat top);

    std::vector<std::shared_ptr<lumora::UIView>> m_belowCalendar;
};

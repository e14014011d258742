/*
 * Runs one payment at a time behind a card screen and reports how it ended. startPay stores the
 * screen and delegate in a process-wide record and presents the screen; finish, reached from the
 * cancel button or called directly, empties that record and dismisses it. The delegate is told
 * from the dismissal's completion. A stored screen is what marks a payment as open.
 */
#include "platform/sdk/UnionPayPlugin.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace lumora {
namespace {

// The plug-in's card screen: what it charges, in its own plain look, and its 取消, which ends the
// payment with "cancel".
class UnionPayScreen : public UIViewController {
public:
    explicit UnionPayScreen(std::string tn) : m_tn(std::move(tn)) {}
    void viewDidLoad() override
    {
        view()->setBackgroundColor(UIColor::rgb255(236, 240, 244));
        auto title = std::make_shared<UILabel>(CGRectMake(0, 20, 320, 44));
        title->setText("银联手机支付");
        title->setFont(UIFont::boldSystemFontOfSize(18));
        title->setTextAlignment(NSTextAlignmentCenter);
        title->setTextColor(UIColor::whiteColor());
        title->setBackgroundColor(UIColor::rgb255(0, 90, 160));
        view()->addSubview(title);
        // Covers the left 64 points of the title bar, and is added after the title so that it lies
        // above it.
        auto cancel = std::make_shared<UIButton>(CGRectMake(0, 20, 64, 44));
        cancel->setTitle(UnionPayPlugin::kCancelTitle, UIControlStateNormal);
        cancel->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        // shared_from_this needs a shared_ptr owner, which startPay provides through make_shared.
        // It is called here because no such owner exists yet during construction.
        cancel->addTarget(std::static_pointer_cast<UnionPayScreen>(shared_from_this()), &UnionPayScreen::cancel,
                          UIControlEventTouchUpInside);
        view()->addSubview(cancel);
        auto order = std::make_shared<UILabel>(CGRectMake(20, 90, 280, 20));
        order->setText("交易流水号：" + m_tn);
        order->setFont(UIFont::systemFontOfSize(14));
        view()->addSubview(order);
    }

private:
    void cancel() { UnionPayPlugin::finish("cancel"); }

    std::string m_tn;
};

struct UnionPayRecord {
    // Keeps payments after they end; only reset empties the list.
    std::vector<UnionPayPayment> payments;
    std::shared_ptr<UnionPayScreen> screen;
    std::weak_ptr<UnionPayPluginDelegate> delegate;
};

UnionPayRecord& unionPayRecord()
{
    static UnionPayRecord state;
    return state;
}

} // namespace

bool UnionPayPlugin::startPay(const std::string& tn, const std::string& mode,
                              const std::shared_ptr<UIViewController>& viewController,
                              std::weak_ptr<UnionPayPluginDelegate> delegate)
{
    if (!viewController)
        return false;
    // Without this the new payment would overwrite the stored screen and delegate, leaving the old
    // screen up and its delegate without a result.
    if (isPaying())
        finish("cancel");
    auto& record = unionPayRecord();
    Log::write("the UnionPay plug-in takes the payment tn=" + tn);
    record.payments.push_back({tn, mode});
    record.screen = std::make_shared<UnionPayScreen>(tn);
    record.delegate = std::move(delegate);
    viewController->presentViewController(record.screen, true);
    return true;
}

bool UnionPayPlugin::finish(const std::string& result)
{
    auto& record = unionPayRecord();
    if (!record.screen)
        return false;
    // Both are moved out and the record emptied before the dismissal starts. By the time the
    // listener runs, isPaying is already false, so it may start another payment, and a second
    // finish for this one returns false.
    auto screen = std::move(record.screen);
    auto delegate = std::move(record.delegate);
    record.screen.reset();
    record.delegate.reset();
    // The delegate is captured weakly, so waiting for the dismissal does not prolong its life; if
    // it has gone by then, the result is dropped.
    screen->dismissViewControllerAnimated(true, [delegate, result] {
        if (auto listener = delegate.lock())
            listener->unionPayPluginResult(result);
    });
    return true;
}

bool UnionPayPlugin::isPaying() { return unionPayRecord().screen != nullptr; }

const std::vector<UnionPayPayment>& UnionPayPlugin::payments() { return unionPayRecord().payments; }

// Forgets an open payment without dismissing its screen or telling its delegate; call finish first
// if either matters.
void UnionPayPlugin::reset() { unionPayRecord() = UnionPayRecord(); }

} // namespace lumora

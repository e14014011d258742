// A screen's own short message and an alert told at the same moment, in either order: both can be
// read, the message above the alert's dimming and clear of its box.
#include "shell/ui/LMProgressHUD.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace lumora;

constexpr const char* kOutcome = "点歌《晚风》（500星币）：网络连接超时，但已发送成功";
constexpr const char* kLaterTake = "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除";

// A window with one screen in it, on which each test tells a message, an alert or both. The two
// handles stay null until tellOutcome and tellLaterTake fill them, so call those before any check
// that reads them.
class MessageOverAlert : public testing::Test {
protected:
    void SetUp() override
    {
        window->makeKeyAndVisible();
        screen->setBackgroundColor(UIColor::rgb255(60, 90, 120));
        window->addSubview(screen);
    }
    void TearDown() override
    {
        // An alert stays up until it is answered, so a test that stops before its tap would
        // otherwise leave one for the next test.
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        RunLoop::main().advance(seconds(3)); // the message has gone
    }
    void tellOutcome() { message = LMProgressHUD::showMessageWhereSeen(kOutcome, *screen, {}); }
    // The delegate is empty: nobody hears the answer, and the test watches only whether the alert
    // is still visible.
    void tellLaterTake()
    {
        alert = std::make_shared<UIAlertView>("之前的发送已成功", kLaterTake, std::weak_ptr<UIAlertViewDelegate>(), "确定");
        alert->show();
    }
    // Where the window draws the view: the index among its own subviews of the one holding it.
    size_t drawnAt(const UIView& view) const
    {
        // Climbs to the ancestor that is a direct child of the window, as only siblings can be
        // compared by index. The view must already be inside the window, since the climb ends
        // nowhere else. A higher index is drawn later, so above.
        const UIView* top = &view;
        while (top->superview() != window.get())
            top = top->superview();
        const auto& order = window->subviews();
        return size_t(std::find_if(order.begin(), order.end(), [&](const auto& v) { return v.get() == top; }) -
                      order.begin());
    }
    // The message and the alert's box have different parents, so their rectangles can be compared
    // only after both are brought into window coordinates.
    CGRect inWindow(const UIView& view, const CGRect& rect) const { return view.convertRectToView(rect, window.get()); }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<UIView> screen = std::make_shared<UIView>(CGRectMake(0, 64, 320, 504));
    std::shared_ptr<ProgressHUD> message;
    std::shared_ptr<UIAlertView> alert;
};

TEST_F(MessageOverAlert, BothCanBeReadWhicheverIsToldFirst)
{
    // Both orders share one window, so each round must end with the alert answered and the message
    // gone, or the next would start with leftovers.
    for (const bool alertFirst : {false, true}) {
        SCOPED_TRACE(alertFirst ? "the alert first" : "the message first");
        if (alertFirst) {
            tellLaterTake();
            tellOutcome();
        } else {
            tellOutcome();
            tellLaterTake();
        }
        RunLoop::main().advance(seconds(0.5)); // the message has faded in
        window->layoutIfNeeded();
        // The picture is for a person to look at; no check reads it.
        ViewRenderer::renderToPNG(*window, (AppFolders::caches() / (std::string("message-over-alert-") +
                                                                    (alertFirst ? "alert-first" : "message-first") +
                                                                    ".png")).string());

        EXPECT_GT(drawnAt(*message), drawnAt(*alert)) << "the message is drawn above the alert's dimming";
        // The box is reached as the parent of the alert's text. The alert view itself also
        // includes the dimming, which the message is meant to overlap.
        const UIView& box = *uitest::findByText(*alert, kLaterTake)->superview();
        const CGRect messageBox = inWindow(*message, message->boxFrame());
        EXPECT_FALSE(inWindow(box, box.bounds()).intersects(messageBox)) << "and clear of its box";
        EXPECT_TRUE(messageBox.minY() >= 0 && messageBox.maxY() <= window->bounds().maxY()) << "within the window";

        RunLoop::main().advance(seconds(1));
        EXPECT_TRUE(alert->isVisible()) << "the alert waits for its answer";
        // The message must still be up 1.5 s in, or the tap below would not show that it lets
        // touches through to the alert.
        ASSERT_TRUE(message->superview());
        uitest::tap(*uitest::findByText(*alert, "确定"));
        EXPECT_FALSE(alert->isVisible()) << "its button is reached while the message shows";
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds));
        EXPECT_FALSE(message->superview()) << "the message goes at its time";
    }
}

} // namespace

// What each paid screen shows of a send whose answer was lost: while the balance is watched the
// same box of words, spinner and balance, with the send button off and drawn so; then the one
// outcome, where the user will see it. A screen opened meanwhile holds its own send back.
#include "tests/room/PaidScreensFixture.h"

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/PaidSendWatchView.h"
#include "shell/ui/SendButton.h"

#include <cstdlib>

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendScreensTest : public PaidScreensFixture {
protected:
    // The show room's panel closes on a send: the user opens it to find its button.
    void openShowRoomPanel(const Screen& screen)
    {
        if (screen.open != &PaidScreensFixture::showRoomGiftPanel || show->m_giftView)
            return;
        show->showGiftView();
        RunLoop::main().advance(seconds(0.6));
    }
    // The screen opened afresh, its send in sight.
    OpenScreen openAfresh(const Screen& screen)
    {
        arrange();
        OpenScreen opened = open(screen);
        openShowRoomPanel(screen);
        RunLoop::main().advance(seconds(0.5));
        return opened;
    }
    // The screen's send, through a network that fails it so, until the screen tells `awaited`.
    void sendLosingTheAnswer(const Screen& screen, const OpenScreen& opened, const PaidSendFault& fault,
                             const std::string& awaited)
    {
        FaultyNetwork network(service, screen.method, fault);
        network.send(opened.send);
        ASSERT_TRUE(waitFor([&] { return told(awaited); })) << messages();
    }
    std::shared_ptr<SendButton> sendButton() const { return uitest::findOfClass<SendButton>(*window); }
    CGRect inWindow(const UIView& view, const CGRect& rect) const { return view.convertRectToView(rect, window.get()); }
    // How far the picture of `area` moved from `before`: the mean difference of its pixels' channels.
    static double change(const UIImage& before, const UIImage& after, const CGRect& area)
    {
        long long sum = 0, count = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x, ++count)
                for (int shift : {0, 8, 16})
                    sum += std::abs(int((before.pixelAt(x, y) >> shift) & 0xff) - int((after.pixelAt(x, y) >> shift) & 0xff));
        return count ? double(sum) / (3 * count) : 0;
    }
    // The shown labels whose text holds `text`.
    size_t labelsShowing(const std::string& text) const
    {
        size_t found = 0;
        for (const auto& label : uitest::findAllOfClass<UILabel>(*window))
            found += uitest::isVisible(*label) && label->text().find(text) != std::string::npos;
        return found;
    }
    // The messages in the window, a fading one included: each is drawn until it has gone.
    size_t messagesDrawn() const
    {
        size_t found = 0;
        for (const auto& hud : uitest::findAllOfClass<ProgressHUD>(*window))
            found += !hud->labelText().empty() || !hud->detailsLabelText().empty();
        return found;
    }
};

// Lost before the service saw it, so that the watch lasts: each screen shows it alike, in sight
// and once, beside its send button, which is off and drawn otherwise than before the send.
TEST_F(PaidSendScreensTest, EveryScreenShowsTheWatchAlikeWithItsSendOff)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        OpenScreen opened = openAfresh(screen);
        const auto before = ViewRenderer::render(*window, 1);
        ASSERT_NO_FATAL_FAILURE(sendLosingTheAnswer(screen, opened, lostAnswers()[1], PaidSend::kConfirming));
        const Clock::TimePoint failedAt = Clock::now();
        RunLoop::main().advance(seconds(0.6)); // the watch has faded in, a closing panel gone
        openShowRoomPanel(screen);
        window->layoutIfNeeded();
        keepPicture(screen, "watch");

        const auto watches = uitest::findAllOfClass<PaidSendWatchView>(*window);
        ASSERT_EQ(watches.size(), 1u) << messages();
        const PaidSendWatchView& watch = *watches.front();
        EXPECT_EQ(watch.superview()->subviews().back().get(), &watch) << "nothing lies over the watch";
        EXPECT_NE(watch.detailsLabelText().find(PaidSend::kConfirming), std::string::npos) << "the words";
        EXPECT_EQ(watch.labelText(), "星币余额：2000.00") << "the balance";
        const auto spinners = uitest::findAllOfClass<UIActivityIndicatorView>(*watches.front());
        ASSERT_EQ(spinners.size(), 1u);
        EXPECT_TRUE(uitest::isVisible(*spinners.front()) && spinners.front()->isAnimating()) << "the spinner";
        EXPECT_EQ(labelsShowing(PaidSend::kConfirming), 1u) << "the words shown once, in the watch";

        const auto button = sendButton();
        ASSERT_TRUE(button) << "the screen's send is in sight";
        EXPECT_FALSE(button->isEnabled()) << "no send offered while the balance is watched";
        const CGRect buttonArea = inWindow(*button, button->bounds());
        EXPECT_FALSE(inWindow(watch, watch.boxFrame()).intersects(buttonArea)) << "the watch leaves the button seen";
        EXPECT_GT(change(*before, *ViewRenderer::render(*window, 1), buttonArea), 20) << "the button is drawn off";

        if (show->m_giftView) { // the reopened panel
            show->m_giftView->removeFromSuperview();
            show->m_giftView = nullptr;
        }
        watchToTheEnd(failedAt);
        EXPECT_TRUE(waitFor([&] { return told("目前未扣费"); })) << messages();
        EXPECT_TRUE(uitest::findAllOfClass<PaidSendWatchView>(*window).empty()) << "the watch ends with it";
        closeEverything();
    }
}

// Another screen's send is watched, and the user has left that screen: each screen opened now draws
// its send faded and offers none; a tap on it sends nothing and names the send it waits for. Once
// nothing is out the send is offered, and drawn live, again.
TEST_F(PaidSendScreensTest, AScreenOpenedWhileAnothersSendIsWatchedHoldsItsSendBack)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const Screen& other = std::string(screen.method) == kScreens[4].method ? kScreens[5] : kScreens[4];
        arrange();
        OpenScreen elsewhere = open(other);
        ASSERT_NO_FATAL_FAILURE(sendLosingTheAnswer(other, elsewhere, lostAnswers()[1], PaidSend::kConfirming));
        const Clock::TimePoint failedAt = Clock::now();
        roomScreen->dismissViewControllerAnimated(false); // the user leaves it
        RunLoop::main().advance(seconds(0.5));
        OpenScreen held = open(screen);
        openShowRoomPanel(screen);
        RunLoop::main().advance(seconds(0.6));
        window->layoutIfNeeded();
        const auto button = sendButton();
        ASSERT_TRUE(button) << "the screen's send is in sight";
        const CGRect buttonArea = inWindow(*button, button->bounds());
        const auto faded = ViewRenderer::render(*window, 1);
        EXPECT_FALSE(held.offersSend());
        EXPECT_EQ(button->alpha(), SendButton::kOffAlpha) << "drawn faded";

        held.send();
        settle();
        EXPECT_TRUE(told(PaidSend::stillSettling())) << messages();
        EXPECT_NE(PaidSend::stillSettling().find(std::string(other.what) + " " + std::to_string(other.price) + "星币"),
                  std::string::npos)
            << "it names the send it waits for";
        EXPECT_EQ(sends(screen), 0u) << "nothing sent";
        RunLoop::main().advance(seconds(0.5)); // the message has faded in
        window->layoutIfNeeded();
        keepPicture(screen, "held");
        EXPECT_EQ(sendButton()->alpha(), SendButton::kOffAlpha) << "still faded beside the message";

        ASSERT_TRUE(watchToTheEnd(failedAt));
        RunLoop::main().advance(seconds(3)); // the messages have gone
        window->layoutIfNeeded();
        EXPECT_TRUE(held.offersSend()) << "offered again once nothing is out";
        EXPECT_GT(change(*faded, *ViewRenderer::render(*window, 1), buttonArea), 20) << "drawn live again";
        closeEverything();
    }
}

// Taken as soon as the balance is read: the outcome follows the watch at once, and is the one
// message drawn; a screen that closes on it does not take it along.
TEST_F(PaidSendScreensTest, TheOutcomeIsTheOneMessageAndStaysInSight)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        OpenScreen opened = openAfresh(screen);
        ASSERT_NO_FATAL_FAILURE(sendLosingTheAnswer(screen, opened, lostAnswers()[0], "但已发送成功"));
        EXPECT_EQ(messagesDrawn(), 1u) << "nothing fades behind the outcome: " << messages();
        EXPECT_EQ(labelsShowing(PaidSend::kConfirming), 0u);
        RunLoop::main().advance(seconds(1)); // closing screens have gone
        keepPicture(screen, "told");
        EXPECT_TRUE(told("但已发送成功")) << "still in sight, over the room";
        closeEverything();
    }
}

} // namespace

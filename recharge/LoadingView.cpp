#include "recharge/LoadingView.h"

#include "platform/foundation/TextFormat.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "shell/ui/BundleImage.h"

#include <cmath>
#include <numbers>

using namespace lumora;

namespace recharge {

namespace {
constexpr double kFadeInSeconds = 0.35;
constexpr double kFadeOutSeconds = 0.25;
constexpr double kRemoveAfterSeconds = 0.3;
constexpr double kBackgroundAlpha = 0.7;
// The dots between the text and the seconds grow every 15 steps (0.75 s) and start again
// after three.
constexpr const char* kCountdownFormats[] = {"%s(%d)", "%s.(%d)", "%s..(%d)", "%s...(%d)"};
} // namespace

std::shared_ptr<LoadingView> LoadingView::init()
{
    auto overlay = std::make_shared<LoadingView>(UIScreen::mainScreen().bounds());
    overlay->build();
    return overlay;
}

LoadingView::LoadingView(const CGRect&) : UIView(UIScreen::mainScreen().bounds()) {}

void LoadingView::build()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat cx = screen.size.width / 2, cy = screen.size.height / 2;
    setBackgroundColor(UIColor::clearColor());

    m_bgView = std::make_shared<UIView>(frame());
    m_bgView->setBackgroundColor(UIColor::blackColor());
    addSubview(m_bgView);

    auto image = [](const char* name, const CGRect& frame, double alpha) {
        auto view = std::make_shared<UIImageView>(frame);
        view->setImage(BundleImage::named(name));
        view->setAlpha(alpha);
        return view;
    };
    m_triangle1 = image("topup_loading_triangle1", CGRectMake(cx - 30, cy - 40, 60, 60), 0.2);
    m_triangle2 = image("topup_loading_triangle2", CGRectMake(cx - 30, cy - 40, 60, 60), 0.2);
    addSubview(m_triangle1);
    addSubview(m_triangle2);
    addSubview(image("topup_loading_star", CGRectMake(cx - 18, cy - 30, 38, 41), 1));

    tiplabel = std::make_shared<UILabel>(CGRectMake(0, cy + 22, screen.size.width, 20));
    tiplabel->setText("正在支付");
    tiplabel->setTextColor(UIColor::whiteColor());
    tiplabel->setFont(UIFont::systemFontOfSize(12));
    tiplabel->setTextAlignment(NSTextAlignmentCenter);
    tiplabel->setBackgroundColor(UIColor::clearColor());
    addSubview(tiplabel);

    // The tick holds the overlay weakly: an overlay its owner dropped unshown goes away.
    std::weak_ptr<LoadingView> weakSelf = std::static_pointer_cast<LoadingView>(shared_from_this());
    m_timer = Timer::scheduled(seconds(1.0), true, [weakSelf](Timer& timer) {
        if (auto self = weakSelf.lock())
            self->changeText();
        else
            timer.invalidate();
    });

    m_bgView->setAlpha(0);
    auto background = m_bgView;
    UIView::animateWithDuration(kFadeInSeconds, [background] { background->setAlpha(kBackgroundAlpha); });
}

void LoadingView::show()
{
    clockwiseAnimationStep();
    auto window = UIWindow::keyWindow();
    if (!window || window->subviews().empty())
        return;
    auto top = window->subviews().back();
    for (const auto& sub : top->subviews())
        sub->layer().removeAllAnimations();
    top->addSubview(shared_from_this());
}

void LoadingView::clockwiseAnimationStep()
{
    ++m_count;
    if (isTimer)
        showCountdown();
    auto self = std::static_pointer_cast<LoadingView>(shared_from_this());
    UIView::beginAnimations("clockwiseAnimation");
    UIView::setAnimationDuration(kStepSeconds);
    UIView::setAnimationDelegate(self);
    UIView::setAnimationDidStopSelector(
        [self](const std::string&, bool, void*) { self->clockwiseRotationStopped(); });
    m_triangle1->setTransform(CGAffineTransformMakeRotation((m_count % 50) * std::numbers::pi / 25));
    m_triangle2->setTransform(CGAffineTransformMakeRotation((40 - m_count % 40) * std::numbers::pi / 20));
    UIView::commitAnimations();
}

void LoadingView::clockwiseRotationStopped()
{
    // An overlay that never reached the screen ends its chain too, rather than turning unseen.
    if (m_count > 0 && superview())
        clockwiseAnimationStep();
}

void LoadingView::showCountdown()
{
    const int phase = (m_count / 15) % 4;
    tiplabel->setText(stringWithFormat(kCountdownFormats[phase], tiplabeltext.c_str(), m_timerCount));
}

void LoadingView::changeText()
{
    if (!isTimer)
        return;
    if (m_timerCount == 0) {
        closeByUser();
        return;
    }
    showCountdown();
    --m_timerCount;
}

void LoadingView::touchesBegan(const UITouchSet&, UIEvent*) { closeByUser(); }

void LoadingView::closeByUser()
{
    if (!touchRemove || m_closing)
        return;
    if (auto listener = delegate.lock())
        listener->actionHideAlertView(std::to_string(m_timerCount));
    hideAlertView();
}

void LoadingView::hideAlertView()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    auto background = m_bgView;
    UIView::animateWithDuration(kFadeOutSeconds, [background] { background->setAlpha(0); });
    auto self = std::static_pointer_cast<LoadingView>(shared_from_this());
    RunLoop::main().performAfter<LoadingView>(seconds(kRemoveAfterSeconds), self, "removeFromSuperview",
                                              [](LoadingView& overlay) { overlay.removeFromSuperview(); });
}

void LoadingView::willMoveToSuperview(UIView* newSuperview)
{
    // Taken off screen: the next animation step finds the count below zero and ends the chain.
    if (!newSuperview && superview())
        m_count = -3;
}

} // namespace recharge

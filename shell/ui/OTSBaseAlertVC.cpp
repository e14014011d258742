/*
 * Runs a modal card in its own window, from creation through entrance and exit to teardown.
 * Loading the view or asking for alertWindow makes that window and enters the container in a
 * static map under the window that was key, which keeps the container alive. A tap tells an
 * observing content about the close and then goes through dismiss, which ends in dismissAlert, at
 * once or after the shrink. dismissAlert gives up the map entry, the key status and both views.
 */
#include "shell/ui/OTSBaseAlertVC.h"

#include "shell/ui/KeyValueObserver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/UIScreen.h"

#include <map>

using namespace lumora;

namespace {

// The containers held by main windows, one per window, as an associated object would be.
std::map<const UIWindow*, std::shared_ptr<OTSBaseAlertVC>>& attachments()
{
    static std::map<const UIWindow*, std::shared_ptr<OTSBaseAlertVC>> held;
    return held;
}

} // namespace

// The container must already be owned by a shared_ptr, as shared_from_this is used here and in
// alertWindow.
void OTSBaseAlertVC::viewDidLoad()
{
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(std::static_pointer_cast<OTSBaseAlertVC>(shared_from_this()), &OTSBaseAlertVC::btnClicked);
    alertWindow()->addGestureRecognizer(tap);
    view()->addSubview(contentView());
}

void OTSBaseAlertVC::setContentViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == m_contentViewController)
        return;
    if (m_contentViewController) {
        // viewIfLoaded, so that a content that was never displayed does not have its view built
        // just to be removed.
        if (auto old = m_contentViewController->viewIfLoaded())
            old->removeFromSuperview();
        m_contentViewController->removeFromParentViewController();
    }
    m_contentViewController = std::move(controller);
    if (!m_contentViewController)
        return;
    auto content = m_contentViewController->view();
    contentView()->addSubview(content);
    // Centring asks for the container's view, so setting a content already loads that view and
    // makes the window.
    setAlertContentSize(content->frame().size);
    addChildViewController(m_contentViewController);
    m_contentViewController->didMoveToParentViewController(this);
}

std::shared_ptr<UIView> OTSBaseAlertVC::contentView()
{
    if (!m_contentView)
        m_contentView = std::make_shared<UIView>(CGRectZero);
    return m_contentView;
}

std::shared_ptr<UIWindow> OTSBaseAlertVC::alertWindow()
{
    if (m_alertWindow)
        return m_alertWindow;
    // The key window is noted before the pop-up takes over. The weak pointer serves to give key
    // status back; the raw address is just a map key, which still finds the entry once that window
    // is gone.
    auto main = UIWindow::keyWindow();
    m_mainWindow = main;
    m_mainWindowKey = main.get();
    m_alertWindow = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    m_alertWindow->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_alertWindow->setBackgroundColor(UIColor::colorWithWhite(0.3, 0.3));
    // Set before the root, whose view loading asks for this window again.
    m_alertWindow->setRootViewController(shared_from_this());
    attachToMainWindow();
    return m_alertWindow;
}

void OTSBaseAlertVC::setClosed(bool closed)
{
    setObservedValue(m_closed, closed, "closed");
}

void OTSBaseAlertVC::setAlertContentSize(CGSize size)
{
    CGRect area = view()->frame();
    // In a 320 x 480 view a card of 280 x 200 gets its origin at 20, 140.
    setAlertContentFrame(CGRectMake((area.size.width - size.width) / 2, (area.size.height - size.height) / 2,
                                    size.width, size.height));
}

void OTSBaseAlertVC::setAlertContentFrame(const CGRect& frame)
{
    contentView()->setFrame(frame);
    // Bounds, not the frame, because the content sits inside the card area and starts at its
    // origin.
    if (m_contentViewController)
        m_contentViewController->view()->setFrame(contentView()->bounds());
}

void OTSBaseAlertVC::show()
{
    // Stays set after a dismiss until this line clears it.
    m_closing = false;
    showAnimation();
    alertWindow()->makeKeyAndVisible();
}

void OTSBaseAlertVC::dismiss(bool animated)
{
    // A second call during the shrink must not restart the animation or schedule another teardown.
    if (m_closing)
        return;
    m_closing = true;
    contentView()->setUserInteractionEnabled(false);
    if (!animated) {
        dismissAlert();
        return;
    }
    dismissAnimation();
    // The delay equals the 0.1 s of the shrink, so the window goes when the card has become a
    // speck.
    RunLoop::main().performAfter<OTSBaseAlertVC>(seconds(kDismissDelay),
                                                 std::static_pointer_cast<OTSBaseAlertVC>(shared_from_this()),
                                                 "dismissAlert", [](OTSBaseAlertVC& alert) { alert.dismissAlert(); });
}

void OTSBaseAlertVC::dismissAlert()
{
    auto keep = shared_from_this(); // the main window may have held the last reference
    detachFromMainWindow();
    if (m_alertWindow) {
        // Key status goes back only if the pop-up still has it; a window that became key since
        // then keeps it.
        if (m_alertWindow->isKeyWindow())
            if (auto main = m_mainWindow.lock())
                main->makeKeyWindow();
        m_alertWindow->setHidden(true);
        m_alertWindow->removeFromSuperview();
        // A copy, since each removal changes the window's own list.
        auto subviews = m_alertWindow->subviews();
        for (auto& subview : subviews)
            subview->removeFromSuperview();
        // The window's root is this container, which in turn owns the window; clearing the link
        // keeps the two from holding each other.
        m_alertWindow->setRootViewController(nullptr);
    }
    m_contentView = nullptr;
    m_alertWindow = nullptr;
}

void OTSBaseAlertVC::btnClicked(UITapGestureRecognizer*)
{
    if (m_closing)
        return;
    if (m_contentViewController) {
        // Only a content that observes hears the close; any other content is left alone.
        auto observer = std::dynamic_pointer_cast<KeyValueObserver>(m_contentViewController);
        // Registered just around setClosed, so that the content hears of this one change. Should
        // it call dismiss itself, m_closing makes the dismiss at the end return at once.
        if (observer)
            keyValueObservers().addObserver(
                observer.get(),
                [observer, this](const Notification& change) { observer->observeValueForKeyPath("closed", this, change); },
                "closed");
        setClosed(true);
        if (observer)
            keyValueObservers().removeObserver(observer.get());
    }
    dismiss(true);
}

void OTSBaseAlertVC::showAnimation()
{
    // From a speck past full size and back: the card bounces into place.
    auto bounce = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
    // Four values make three stretches, each with its own timing function: the scale is 1.2 after
    // 0.2 s, 0.9 after 0.3 s and 1.0 at 0.5 s.
    bounce->values = {0.01, 1.2, 0.9, 1.0};
    bounce->keyTimes = {0, 0.4, 0.6, 1};
    bounce->timingFunctions = {CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear),
                               CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear),
                               CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut)};
    bounce->duration = kShowDuration;
    contentView()->layer().addAnimation(bounce, kShowAnimationKey);
}

void OTSBaseAlertVC::dismissAnimation()
{
    auto shrink = CAKeyframeAnimation::animationWithKeyPath("transform.scale");
    // Swells to 1.2 within 0.04 s, then shrinks to 0.01 by 0.1 s.
    shrink->values = {1.0, 1.2, kShrunkScale};
    shrink->keyTimes = {0, 0.4, 1};
    shrink->timingFunctions = {CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut),
                               CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut)};
    shrink->duration = kDismissDuration;
    auto card = contentView();
    card->layer().addAnimation(shrink, kDismissAnimationKey);
    // The card stays small once the shrink is over, until the window goes.
    card->setTransform(CGAffineTransformMakeScale(kShrunkScale, kShrunkScale));
}

std::shared_ptr<OTSBaseAlertVC> OTSBaseAlertVC::attachedTo(const UIWindow* mainWindow)
{
    // Uses find because operator[] would add an empty entry for a window that holds nothing.
    auto it = attachments().find(mainWindow);
    return it == attachments().end() ? nullptr : it->second;
}

void OTSBaseAlertVC::attachToMainWindow()
{
    attachments()[m_mainWindowKey] = std::static_pointer_cast<OTSBaseAlertVC>(shared_from_this());
}

void OTSBaseAlertVC::detachFromMainWindow()
{
    auto it = attachments().find(m_mainWindowKey);
    // A later pop-up over the same main window overwrites the entry; this check keeps the earlier
    // one from removing its successor.
    if (it != attachments().end() && it->second.get() == this)
        attachments().erase(it);
}

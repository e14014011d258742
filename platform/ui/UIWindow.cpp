#include "platform/ui/UIWindow.h"

#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewController.h"

namespace lumora {

namespace {
std::weak_ptr<UIWindow> g_keyWindow;
}

UIWindow::UIWindow(const CGRect& frame) : UIView(frame)
{
    setHidden(true);
}

UIWindow::~UIWindow() = default;

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    bool visible = !isHidden();
    if (m_rootViewController && m_rootViewController->isViewLoaded()) {
        if (visible)
            m_rootViewController->beginAppearanceTransition(false, false);
        m_rootViewController->viewIfLoaded()->removeFromSuperview();
        if (visible)
            m_rootViewController->endAppearanceTransition();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    auto view = m_rootViewController->view();
    view->setFrame(bounds());
    if (visible)
        m_rootViewController->beginAppearanceTransition(true, false);
    addSubview(view);
    if (visible)
        m_rootViewController->endAppearanceTransition();
}

void UIWindow::makeKeyAndVisible()
{
    makeKeyWindow();
    if (!isHidden())
        return;
    setHidden(false);
    if (m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow()
{
    g_keyWindow = std::static_pointer_cast<UIWindow>(shared_from_this());
}

bool UIWindow::isKeyWindow() const
{
    return g_keyWindow.lock().get() == this;
}

std::shared_ptr<UIWindow> UIWindow::keyWindow()
{
    return g_keyWindow.lock();
}

std::shared_ptr<UITouch> UIWindow::touchDown(CGPoint location, int tapCount)
{
    auto hit = hitTest(convertPointFromWindow(location), nullptr);
    if (!hit)
        return nullptr;
    auto touch = std::make_shared<UITouch>(hit, location, tapCount);
    UIEvent event({touch});
    hit->touchesBegan({touch}, &event);
    return touch;
}

void UIWindow::touchMove(const std::shared_ptr<UITouch>& touch, CGPoint location)
{
    deliver(touch, location, UITouchPhaseMoved);
}

void UIWindow::touchUp(const std::shared_ptr<UITouch>& touch, CGPoint location)
{
    deliver(touch, location, UITouchPhaseEnded);
}

void UIWindow::touchCancel(const std::shared_ptr<UITouch>& touch)
{
    if (touch)
        deliver(touch, touch->locationInView(nullptr), UITouchPhaseCancelled);
}

void UIWindow::deliver(const std::shared_ptr<UITouch>& touch, CGPoint location, UITouchPhase phase)
{
    if (!touch)
        return;
    touch->moveTo(location, phase);
    UIEvent event({touch});
    UIView& view = *touch->view();
    if (phase == UITouchPhaseMoved)
        view.touchesMoved({touch}, &event);
    else if (phase == UITouchPhaseEnded)
        view.touchesEnded({touch}, &event);
    else
        view.touchesCancelled({touch}, &event);
}

} // namespace lumora

#pragma once
#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <vector>

namespace lumora {

class UIViewController;

// The root of a view tree on the screen. It shows its root controller's view over its whole
// bounds and turns touches in its coordinates into touch calls on the view they hit, after the
// gesture recognizers that watch them.
// A window starts hidden; makeKeyAndVisible shows it.
class UIWindow : public UIView {
public:
    UIWindow() : UIWindow(CGRectZero) {}
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    std::shared_ptr<UIViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static std::shared_ptr<UIWindow> keyWindow();
    // The application's visible windows, bottom to top in the order they were made visible.
    static std::vector<std::shared_ptr<UIWindow>> visibleWindows();
    // The topmost visible window that takes a touch at the screen point.
    static std::shared_ptr<UIWindow> windowAt(CGPoint screenPoint);
    // Shows a screen's view (the root's, a presented one) above the screens shown, beneath the
    // alerts and action sheets up: those stay within reach until answered.
    void addScreen(const std::shared_ptr<UIView>& view);

    // Touches, as the display or a test gives them. A touch that hits nothing is not delivered.
    std::shared_ptr<UITouch> touchDown(CGPoint location, int tapCount = 1);
    void touchMove(const std::shared_ptr<UITouch>& touch, CGPoint location);
    void touchUp(const std::shared_ptr<UITouch>& touch, CGPoint location);
    void touchCancel(const std::shared_ptr<UITouch>& touch);

    // Lays out the tree on the run loop's next turn (once, however often it is asked).
    void scheduleLayout();

private:
    static std::vector<std::shared_ptr<UIGestureRecognizer>> recognizersFor(UIView& hit, UITouch& touch);
    void deliver(const std::shared_ptr<UITouch>& touch, CGPoint location, UITouchPhase phase);
    void dispatch(const std::shared_ptr<UITouch>& touch, UITouchPhase phase);

    std::shared_ptr<UIViewController> m_rootViewController;
    bool m_layoutScheduled = false;
};

} // namespace lumora

#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>

namespace lumora {

enum class DrawerSide { None = 0, Left = 1, Right = 2 };

// Which gestures may open a drawer (bits may be combined).
enum DrawerOpenGestureMode : unsigned {
    DrawerOpenGestureModeNone = 0,
    DrawerOpenGestureModePanningNavigationBar = 1 << 1,
    DrawerOpenGestureModePanningCenterView = 1 << 2,
    DrawerOpenGestureModeBezelPanningCenterView = 1 << 3,
};

// Which gestures may close an open drawer (bits may be combined).
enum DrawerCloseGestureMode : unsigned {
    DrawerCloseGestureModeNone = 0,
    DrawerCloseGestureModePanningNavigationBar = 1 << 1,
    DrawerCloseGestureModePanningCenterView = 1 << 2,
    DrawerCloseGestureModeBezelPanningCenterView = 1 << 3,
    DrawerCloseGestureModeTapNavigationBar = 1 << 4,
    DrawerCloseGestureModeTapCenterView = 1 << 5,
    DrawerCloseGestureModePanningDrawerView = 1 << 6,
};

// A container that shows a centre controller and slides it aside to uncover a left or a right
// drawer. A drawer's view is in the tree only while it is (partly) open, so its appearance calls
// follow the opening and closing. While a drawer is open the centre takes no touches: a tap on
// it closes the drawer when the close mask allows. A sideways pan where the open mask allows
// (closed) or the close mask allows (open) moves the centre with the finger; on the lift a flick
// decides, or else whether the drawer is more than half open. A pan that a sideways scroller
// under the finger can still follow (a pager past its first page dragged back) is the
// scroller's. Movements run on the run loop's clock; every step calls the visual-state block
// with the open fraction (0 closed, 1 fully open).
class DrawerController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    using VisualStateBlock = std::function<void(DrawerController&, DrawerSide, double fraction)>;
    using Completion = std::function<void(bool finished)>;

    // Speed of an animated movement in points per second.
    static constexpr double kAnimationVelocity = 840;
    static constexpr double kStepInterval = 1.0 / 60;
    static constexpr CGFloat kDefaultDrawerWidth = 280;
    // How near the centre's side edges a bezel pan must start.
    static constexpr CGFloat kBezelRange = 20;
    // A lift faster than this (points per second) opens or closes the way the finger went.
    static constexpr double kFlickVelocity = 200;

    DrawerController(std::shared_ptr<UIViewController> center, std::shared_ptr<UIViewController> left,
                     std::shared_ptr<UIViewController> right = nullptr);
    ~DrawerController() override;

    // The drawer that holds `controller` (or one of its parents), if any.
    static DrawerController* containing(const UIViewController* controller);

    std::shared_ptr<UIViewController> centerViewController() const { return m_center; }
    std::shared_ptr<UIViewController> leftDrawerViewController() const { return m_left; }
    std::shared_ptr<UIViewController> rightDrawerViewController() const { return m_right; }
    std::shared_ptr<UIViewController> drawerViewController(DrawerSide side) const;
    // Replaces a side's drawer. On the open side the new drawer takes the old one's place at
    // once; taking the open side's drawer away closes that side at once.
    void setLeftDrawerViewController(std::shared_ptr<UIViewController> controller);
    void setRightDrawerViewController(std::shared_ptr<UIViewController> controller);
    // Swaps the centre at once, keeping any open drawer open.
    void setCenterViewController(std::shared_ptr<UIViewController> center);
    // Swaps the centre, then closes the open drawer (animated if asked).
    void setCenterViewController(std::shared_ptr<UIViewController> center, bool withCloseAnimation,
                                 Completion completion);

    CGFloat maximumLeftDrawerWidth() const { return m_maxLeftWidth; }
    void setMaximumLeftDrawerWidth(CGFloat width);
    CGFloat maximumRightDrawerWidth() const { return m_maxRightWidth; }
    void setMaximumRightDrawerWidth(CGFloat width);
    // How much of each drawer is uncovered now.
    CGFloat visibleLeftDrawerWidth() const;
    CGFloat visibleRightDrawerWidth() const;

    unsigned openDrawerGestureModeMask() const { return m_openMask; }
    void setOpenDrawerGestureModeMask(unsigned mask) { m_openMask = mask; }
    unsigned closeDrawerGestureModeMask() const { return m_closeMask; }
    void setCloseDrawerGestureModeMask(unsigned mask) { m_closeMask = mask; }

    void setDrawerVisualStateBlock(VisualStateBlock block) { m_visualState = std::move(block); }

    // The side that is open or opening; None when closed.
    DrawerSide openSide() const { return m_side; }
    double openFraction() const { return m_fraction; }
    void openDrawerSide(DrawerSide side, bool animated, Completion completion = {});
    void closeDrawerAnimated(bool animated, Completion completion = {});
    void toggleDrawerSide(DrawerSide side, bool animated, Completion completion = {});

    void loadView() override;
    void viewDidLoad() override;

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

private:
    bool isShown() const;
    CGFloat maximumWidth(DrawerSide side) const;
    void installCenter();
    // Moves from the current fraction to `target`, then calls `done` (true unless interrupted).
    void moveTo(double target, bool animated, std::function<void(bool)> done);
    void applyFraction(double fraction);
    void finishMovement(bool finished);
    void centerTapped();
    // Whether a pan starting at `point` (in the container) falls under the gestures of `mask`.
    bool panStartsIn(unsigned mask, CGPoint point) const;
    // Whether a view under the pan's touch scrolls sideways and can still scroll the way a
    // finger moving by `fingerX` pulls it: such a view keeps the drag.
    bool scrollerUnderTouchTakes(const UIGestureRecognizer& pan, CGFloat fingerX) const;
    void panned(UIGestureRecognizer* recognizer);
    void panEnded(double velocityTowardsOpen);
    void uncover(DrawerSide side);
    void setDrawerViewController(DrawerSide side, std::shared_ptr<UIViewController> controller);
    // Takes `old` out and `replacement` in as a child, `install` placing the new one, between
    // the appearance calls that a swap on screen needs.
    void replaceChild(const std::shared_ptr<UIViewController>& old, const std::shared_ptr<UIViewController>& replacement,
                      bool shown, const std::function<void()>& install);

    std::shared_ptr<UIViewController> m_center;
    std::shared_ptr<UIViewController> m_left;
    std::shared_ptr<UIViewController> m_right;
    std::shared_ptr<UIView> m_centerContainer;
    std::shared_ptr<UIView> m_touchShield;  // over the centre while a drawer is open
    CGFloat m_maxLeftWidth = kDefaultDrawerWidth;
    CGFloat m_maxRightWidth = kDefaultDrawerWidth;
    unsigned m_openMask = DrawerOpenGestureModeNone;
    unsigned m_closeMask = DrawerCloseGestureModeNone;
    VisualStateBlock m_visualState;
    DrawerSide m_side = DrawerSide::None;
    double m_fraction = 0;
    std::shared_ptr<Timer> m_timer;
    int m_step = 0;
    std::function<void(bool)> m_movementDone;
    double m_panStartFraction = 0;
};

} // namespace lumora

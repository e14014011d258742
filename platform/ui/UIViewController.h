#pragma once
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class UINavigationController;

enum UIInterfaceOrientation {
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

enum UIInterfaceOrientationMask : unsigned {
    UIInterfaceOrientationMaskPortrait = 1 << UIInterfaceOrientationPortrait,
    UIInterfaceOrientationMaskAll = 0x1E,
};

// Owns a screen's view, loads it on first use and hears when it appears and disappears.
// Controllers are made with std::make_shared; a child or a presented controller is owned by
// its parent or presenter, and points back without owning.
class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    // How long an animated transition (presenting, dismissing, pushing, popping) takes.
    static constexpr double kTransitionDuration = 0.35;

    UIViewController() = default;
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The view, loaded on first use: loadView, then viewDidLoad.
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning() {}

    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) const
    {
        return o == UIInterfaceOrientationPortrait;
    }
    virtual unsigned supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskPortrait; }
    virtual bool shouldAutorotate() const { return true; }

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }

    // Containment: addChildViewController calls willMoveToParentViewController(this);
    // removeFromParentViewController calls didMoveToParentViewController(nullptr).
    UIViewController* parentViewController() const { return m_parent; }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) {}
    virtual void didMoveToParentViewController(UIViewController* parent) {}
    // The nearest navigation controller among this controller and its parents.
    UINavigationController* navigationController() const;

    // Modal presentation over the window of this controller's view (or the key window). The
    // completion runs on the run loop's clock once the transition is over: after
    // kTransitionDuration when animated, on the next turn otherwise.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the controller this one presented, or this one when it was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const { return m_presented; }
    UIViewController* presentingViewController() const { return m_presenting; }

    // Appearance calls, also forwarded to the children whose views are inside this one's.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    UIResponder* nextResponder() const override;

protected:
    // Runs `step` after the transition time, keeping this controller alive until then.
    void afterTransition(bool animated, std::function<void()> step);

private:
    void forEachShownChild(const std::function<void(UIViewController&)>& f);

    std::shared_ptr<UIView> m_view;
    std::string m_title;
    UIViewController* m_parent = nullptr;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    std::shared_ptr<UIViewController> m_presented;
    UIViewController* m_presenting = nullptr;
    bool m_dismissing = false;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
};

} // namespace lumora

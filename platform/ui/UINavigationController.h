#pragma once
#include "platform/ui/UIViewController.h"

namespace lumora {

// A stack of controllers showing the top one's view under an optional 44-point bar.
// Appearance calls reach the controllers only while the stack is in a window.
class UINavigationController : public UIViewController {
public:
    static constexpr CGFloat kBarHeight = 44;

    explicit UINavigationController(std::shared_ptr<UIViewController> root = nullptr);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_stack; }
    std::shared_ptr<UIViewController> topViewController() const;
    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // Answers the controller taken off, or null when only the root is left.
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<UIView> navigationBar();

    void loadView() override;
    void viewDidLoad() override;

private:
    CGRect contentFrame() const;
    bool isShown() const;
    // Swaps the shown view from `from` to `to`, with the appearance calls around it.
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
                    bool animated, std::function<void()> done);

    std::vector<std::shared_ptr<UIViewController>> m_stack;
    std::shared_ptr<UIView> m_bar;
    bool m_barHidden = false;
};

} // namespace lumora

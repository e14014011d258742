#pragma once
#include "platform/ui/UINavigationController.h"

// The centre's navigation controller: no bar, and no opening of the drawer by a gesture while
// a screen is pushed over the root.
class LMNavigationController : public lumora::UINavigationController {
public:
    // The drawer's open gestures while only the root is shown: pans of the bar, of the centre
    // and from the centre's edge.
    static constexpr unsigned kRootOpenGestures = 14;

    using lumora::UINavigationController::UINavigationController;

    void viewDidLoad() override;
    void pushViewController(const std::shared_ptr<lumora::UIViewController>& controller, bool animated) override;
    std::shared_ptr<lumora::UIViewController> popViewControllerAnimated(bool animated) override;
};

/*
 * Moves child screens over the root view of the key window. fromRegistry supplies a child, slideIn
 * brings it in and slideOut takes it away; both leave the animation to CommonCode and pass it the
 * caller's callback wrapped by runAtEnd.
 */
#include "account/ChildScreens.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/CommonCode.h"

using namespace lumora;

namespace ChildScreens {

std::shared_ptr<UIViewController> fromRegistry(const std::string& key)
{
    auto shell = AppShell::current();
    return shell ? shell->showViewController(key) : nullptr;
}

namespace {

std::shared_ptr<UIView> windowRootView()
{
    auto window = UIApplication::sharedApplication().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

// The arguments of the stop callback are ignored, so `ended` runs whatever they say; an empty
// function is allowed and skipped.
UIView::DidStop runAtEnd(std::function<void()> ended)
{
    return [ended = std::move(ended)](const std::string&, bool, void*) {
        if (ended)
            ended();
    };
}

} // namespace

void slideIn(UIViewController& opener, UIViewController& child, double duration, std::function<void()> ended)
{
    // Added before the slide starts, so that the child lies on top of the root view's other
    // subviews while it moves.
    if (auto root = windowRootView())
        root->addSubview(child.view());
    CommonCode::DoMoveInFromLeft(duration, child.view(), opener.view(), opener.shared_from_this(),
                                 runAtEnd(std::move(ended)));
}

void slideOut(UIViewController& child, std::shared_ptr<UIView> back, double duration, std::function<void()> ended)
{
    CommonCode::DoMoveOutFromRight(duration, std::move(back), child.view(), child.shared_from_this(),
                                   runAtEnd(std::move(ended)));
}

void resetAtZero(UIView& view)
{
    // Only x and the width change: a view left at x = -320 returns to 0 with the screen's width,
    // while its y and height stay.
    const CGRect frame = view.frame();
    view.setFrame(CGRectMake(0, frame.origin.y, UIScreen::mainScreen().bounds().size.width, frame.size.height));
}

} // namespace ChildScreens

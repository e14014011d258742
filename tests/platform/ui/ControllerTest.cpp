/*
 * Checks when controllers load their views and in which order the appearance calls reach them, for
 * a window's root, a modal screen, a navigation stack and a child controller. Every screen writes
 * to the fixture's one log, so the order between screens shows too. Tests empty that log after
 * each step and advance the main run loop to let transitions end.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/AppearanceLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Logs its lifecycle calls, loading too, into a shared list, prefixed by its name.
class Screen : public uitest::AppearanceLog {
public:
    using AppearanceLog::AppearanceLog;
    void viewDidLoad() override { note("load"); }
};

struct ControllerFixture : testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<Screen> make(const char* name) { return std::make_shared<Screen>(name, log); }
    // Hands over what was logged since the last call and leaves the list empty, so each
    // expectation covers one step only.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(ControllerFixture, ViewLoadsOnceOnFirstUseAndAppearsWithTheWindow)
{
    auto root = make("root");
    EXPECT_FALSE(root->isViewLoaded());
    auto view = root->view();
    // The second call must return the same view; the single load entry below shows that it did not
    // load again.
    EXPECT_EQ(root->view(), view);
    EXPECT_EQ(take(), (std::vector<std::string>{"root.load"}));

    window->setRootViewController(root);
    EXPECT_TRUE(take().empty());  // not shown yet
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (std::vector<std::string>{"root.willAppear", "root.didAppear"}));
    EXPECT_EQ(view->frame(), window->bounds());
    EXPECT_EQ(UIWindow::keyWindow(), window);
}

TEST_F(ControllerFixture, ModalPresentationCompletesOnTheClock)
{
    auto root = make("root");
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    take();
    auto modal = make("modal");
    int presented = 0, dismissed = 0;
    // The "will" calls come inside this call, while the "did" calls and the completion wait for
    // the transition to end.
    root->presentViewController(modal, true, [&] { ++presented; });
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.load", "modal.willAppear", "root.willDisappear"}));
    EXPECT_EQ(modal->view()->superview(), window.get());
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root.get());

    // This request is dropped while the first is under way: no entry from "second" turns up in the
    // log later.
    root->presentViewController(make("second"), false);  // one at a time
    // The two advances bracket the transition: unfinished at 0.3 s, finished by 0.35 s.
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(presented, 0);
    RunLoop::main().advance(seconds(0.05));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.didAppear", "root.didDisappear"}));

    modal->dismissViewControllerAnimated(false, [&] { ++dismissed; });
    modal->dismissViewControllerAnimated(false, [&] { ++dismissed; });  // already going
    EXPECT_EQ(dismissed, 0);
    // Even without animation the dismissal completes on the run loop and not inside the call;
    // advancing by zero is enough. The second request's completion never runs, so the count stops
    // at 1.
    RunLoop::main().advance(seconds(0));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Asks without loading, so the check itself cannot create a view.
    EXPECT_EQ(modal->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                                "root.didAppear"}));
}

TEST_F(ControllerFixture, NavigationPushAndPop)
{
    auto first = make("first");
    auto nav = std::make_shared<UINavigationController>(first);
    // With the bar hidden, the first screen's view fills the whole window, as the frame check
    // below expects.
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (std::vector<std::string>{"first.load", "first.willAppear", "first.didAppear"}));
    EXPECT_EQ(first->view()->frame(), window->bounds());
    EXPECT_EQ(first->navigationController(), nav.get());

    auto second = make("second");
    nav->pushViewController(second, true);
    // A push tells the outgoing screen first, the reverse of the modal case, where the incoming
    // screen is told first.
    EXPECT_EQ(take(), (std::vector<std::string>{"second.load", "first.willDisappear", "second.willAppear"}));
    RunLoop::main().advance(seconds(UIViewController::kTransitionDuration));
    EXPECT_EQ(take(), (std::vector<std::string>{"first.didDisappear", "second.didAppear"}));
    EXPECT_EQ(first->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(nav->topViewController(), second);
    EXPECT_EQ(second->parentViewController(), nav.get());

    EXPECT_EQ(nav->popViewControllerAnimated(false), second);
    // Nothing advances the run loop here: an unanimated pop makes all four calls before it
    // returns.
    EXPECT_EQ(take(), (std::vector<std::string>{"second.willDisappear", "first.willAppear", "second.didDisappear",
                                                "first.didAppear"}));
    EXPECT_EQ(second->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

TEST_F(ControllerFixture, ChildControllersShareTheParentsAppearance)
{
    auto parent = make("parent");
    auto child = make("child");
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    // Discards the two load entries, so that only appearance calls are compared.
    take();
    window->setRootViewController(parent);
    window->makeKeyAndVisible();
    // In both phases the parent is told before its child.
    EXPECT_EQ(take(), (std::vector<std::string>{"parent.willAppear", "child.willAppear", "parent.didAppear",
                                                "child.didAppear"}));
    child->removeFromParentViewController();
    EXPECT_TRUE(parent->childViewControllers().empty());
}

} // namespace

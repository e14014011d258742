/*
 * Gives list screens their title bar when the view loads, and measures it by getViewBounds, which
 * a subclass can override.
 */
#include "shell/ui/HVRootViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIScreen.h"

#include <cstdio>

using namespace lumora;

HVRootViewController::~HVRootViewController()
{
    char line[96];
    std::snprintf(line, sizeof line, "<<HVRootViewController: %p>> Called:'dealloc'", static_cast<void*>(this));
    Log::write(line);
}

void HVRootViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    const CGFloat width = getViewBounds().size.width;
    // The title is centred: a width of 320 puts it at x 60. The action goes through the virtual
    // actionBack, so a subclass's override is reached.
    auto bar = TitleBar::make(width, CGRectMake((width - 200) * 0.5, 12, 200, 20),
                              [this](UIButton* sender) { actionBack(sender); });
    adoptTitleBar(bar);
    view()->addSubview(m_titleView);
}

void HVRootViewController::actionBack(UIButton*)
{
    // viewIfLoaded avoids loading a view merely to remove it.
    if (auto v = viewIfLoaded())
        v->removeFromSuperview();
}

CGRect HVRootViewController::getTitleBarFrame() const
{
    return m_titleView ? m_titleView->frame() : CGRectZero;
}

CGRect HVRootViewController::getViewBounds() const
{
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    frame.origin = CGPointMake(0, 0);
    return frame;
}

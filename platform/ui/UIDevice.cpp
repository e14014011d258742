/*
 * Holds the device's orientation and passes a change on to the screen in front. The new value is
 * stored, then announced, and only then is the topmost screen asked whether it turns. The stored
 * orientation stays changed even when no screen turns.
 */
#include "platform/ui/UIDevice.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIWindow.h"

namespace lumora {

namespace {

constexpr double kRotationSeconds = 0.3;

} // namespace

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

// The interface turns against the device: a device turned left shows the interface's right side up.
UIInterfaceOrientation UIDevice::interfaceOrientationFor(UIDeviceOrientation orientation)
{
    switch (orientation) {
    case UIDeviceOrientationPortraitUpsideDown:
        return UIInterfaceOrientationPortraitUpsideDown;
    case UIDeviceOrientationLandscapeLeft:
        return UIInterfaceOrientationLandscapeRight;
    case UIDeviceOrientationLandscapeRight:
        return UIInterfaceOrientationLandscapeLeft;
    // Unknown is shown as portrait too.
    default:
        return UIInterfaceOrientationPortrait;
    }
}

void UIDevice::setOrientation(UIDeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    // Stored before the notification so that observers reading orientation() get the new value.
    m_orientation = orientation;
    NotificationCenter::defaultCenter().postNotificationName(UIDeviceOrientationDidChangeNotification);

    auto window = UIWindow::keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    // Follows the chain of presented screens to its end, since the last one covers the others.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (!top)
        return;
    const UIInterfaceOrientation to = interfaceOrientationFor(orientation);
    // The supported orientations are a bit mask indexed by orientation value: value 3 is tested
    // against 1 << 3 = 8. Any one refusal stops the turn.
    if (!top->shouldAutorotate() || !top->shouldAutorotateToInterfaceOrientation(to) ||
        !(top->supportedInterfaceOrientations() & (1u << to)))
        return;
    if (auto* rotating = dynamic_cast<InterfaceRotating*>(top.get()))
        rotating->willRotateToInterfaceOrientation(to, kRotationSeconds);
}

} // namespace lumora

#pragma once
#include "platform/ui/UIViewController.h"

#include <string>

namespace lumora {

enum UIDeviceOrientation {
    UIDeviceOrientationUnknown = 0,
    UIDeviceOrientationPortrait = 1,
    UIDeviceOrientationPortraitUpsideDown = 2,
    UIDeviceOrientationLandscapeLeft = 3,  // the home button on the right
    UIDeviceOrientationLandscapeRight = 4, // the home button on the left
};

inline constexpr const char* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

// A screen that lays itself out when the device turns it.
class InterfaceRotating {
public:
    virtual ~InterfaceRotating() = default;
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) = 0;
};

// The device and the way it is held. Tests and the window's keys turn it; the topmost screen of
// the key window then turns with it when it allows the new orientation.
class UIDevice {
public:
    static UIDevice& currentDevice();

    UIDeviceOrientation orientation() const { return m_orientation; }
    // Announces the turn, then asks the topmost presented screen of the key window whether it
    // turns (shouldAutorotate, shouldAutorotateToInterfaceOrientation, its supported
    // orientations) and lets it lay itself out.
    void setOrientation(UIDeviceOrientation orientation);

    // The interface orientation that shows upright in a device orientation.
    static UIInterfaceOrientation interfaceOrientationFor(UIDeviceOrientation orientation);

private:
    UIDeviceOrientation m_orientation = UIDeviceOrientationPortrait;
};

} // namespace lumora

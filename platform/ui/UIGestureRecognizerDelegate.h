#pragma once

namespace lumora {

class UIGestureRecognizer;
class UITouch;

// What a gesture recognizer asks its delegate; every method is optional.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, UITouch* touch) { return true; }
};

} // namespace lumora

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
    // Asked of either recognizer's delegate before one of them recognizes while the other
    // watches the same touch; unless one says yes, the first to recognize wins.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer* recognizer,
                                                                                     UIGestureRecognizer* other)
    {
        return false;
    }
};

} // namespace lumora

#pragma once
#include <memory>
#include <vector>

namespace lumora {

class UITouch;
class UIEvent;
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// Something that takes part in the responder chain. A touch handler that does not handle a
// touch passes it to the next responder, which is how touches reach a cell's table or a view's
// controller.
class UIResponder {
public:
    virtual ~UIResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }

    // One responder at a time takes the keyboard's input; becoming it makes the previous one
    // resign first. Either step may be refused.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return s_firstResponder == this; }
    static UIResponder* firstResponder() { return s_firstResponder; }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

protected:
    // Whether this responder wants the keyboard while it is first.
    virtual bool usesKeyboard() const { return false; }

private:
    static inline UIResponder* s_firstResponder = nullptr;
    static inline bool s_handingOver = false;  // the keyboard stays while input moves on
};

} // namespace lumora

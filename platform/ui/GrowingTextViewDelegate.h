#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {

class GrowingTextView;

// What a growing text view asks and tells its delegate; every method is optional.
class GrowingTextViewDelegate {
public:
    virtual ~GrowingTextViewDelegate() = default;
    virtual bool growingTextViewShouldBeginEditing(GrowingTextView* growingTextView) { return true; }
    virtual void growingTextViewDidBeginEditing(GrowingTextView* growingTextView) {}
    virtual void growingTextViewDidEndEditing(GrowingTextView* growingTextView) {}
    virtual void growingTextViewDidChange(GrowingTextView* growingTextView) {}
    // The return key: no line break is typed; answering true also ends the editing.
    virtual bool growingTextViewShouldReturn(GrowingTextView* growingTextView) { return true; }
    // The view's new height, before and after its frame changes.
    virtual void growingTextViewWillChangeHeight(GrowingTextView* growingTextView, CGFloat height) {}
    virtual void growingTextViewDidChangeHeight(GrowingTextView* growingTextView, CGFloat height) {}
};

} // namespace lumora

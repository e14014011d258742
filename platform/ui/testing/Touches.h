#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {
class UIView;
}

namespace lumora::uitest {

// Touches as a finger gives them. In a window the touch goes through hit testing like a real
// one; a view outside any window receives the calls itself.

// Touch down and up inside at the view's centre (or at `point` in its coordinates).
void tap(UIView& view);
void tapAt(UIView& view, CGPoint point);
// Touch down at `from`, move in `steps` steps to `to`, lift (points in the view's coordinates
// when the drag starts; a scroll view scrolling under the finger does not move them).
void drag(UIView& view, CGPoint from, CGPoint to, int steps = 4);

} // namespace lumora::uitest

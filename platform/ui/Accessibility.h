#pragma once
#include <string>

namespace lumora {

class UIView;

// What a view that draws its own text shows, in words (the accessibility label): for those who
// cannot see it drawn, assistive tools and scripted steps alike. Empty when none was given; a
// view's label goes with the view.
void setAccessibilityLabel(const UIView& view, std::string label);
std::string accessibilityLabel(const UIView& view);
void forgetAccessibilityLabel(const UIView& view);

} // namespace lumora

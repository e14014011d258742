#pragma once
#include "platform/ui/UIView.h"

#include <functional>
#include <string>

// The text an empty list keeps on screen once the passing message about it has gone: grey,
// centred over the list below its header, and gone again as soon as the list has entries.
namespace EmptyListNote {

// How a list whose service could not be reached says that it can be tried again.
inline constexpr const char* kTryAgainText = "下拉或轻点这里重试";

// Shows `text` over the middle of `list` (a subview of its superview), below the header of the
// list's scroll view if it has one, once the passing message that tells it has gone; an empty
// text hides it at once.
void show(lumora::UIView& list, const std::string& text);
// The same for a list whose page could not be had: `failure`, then how to try again, inside the
// list's scroll view (the list, or the first in it), so that a finger moving from the note pulls
// the list down; at once when no passing message `told` the failure. A tap on the note calls
// `retry` (which the note holds: it should hold the list weakly).
void showFailure(lumora::UIView& list, const std::string& failure, std::function<void()> retry, bool told = true);
// The note shown over `list`, or null.
std::shared_ptr<lumora::UIView> shownOver(lumora::UIView& list);
// The same grey text over the upper middle of `area` in `host`, at once and for good: for a view
// that will never show what it is for (a page that cannot be drawn). It is none of the notes
// over lists, which neither find nor replace it.
void showLasting(lumora::UIView& host, lumora::CGRect area, const std::string& text);

} // namespace EmptyListNote

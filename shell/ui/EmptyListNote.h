#pragma once
#include "platform/ui/UIView.h"

#include <string>

// The text an empty list keeps on screen once the passing message about it has gone: grey,
// centred over the list, and gone again as soon as the list has entries.
namespace EmptyListNote {

// Shows `text` over the middle of `list` (a subview of its superview) once the passing message
// that tells it has gone; an empty text hides it at once.
void show(lumora::UIView& list, const std::string& text);
// The note shown over `list`, or null.
std::shared_ptr<lumora::UIView> shownOver(lumora::UIView& list);

} // namespace EmptyListNote

#pragma once
#include "platform/ui/TextLayout.h"

#include <string>

// The width of a line of text in the system font of that size: where the words after it begin,
// for a label laid over a gap left in a longer line.
inline lumora::CGFloat textWidth(const std::string& text, lumora::CGFloat fontSize)
{
    return lumora::TextLayout::measure(text, {lumora::UIFont::systemFontOfSize(fontSize)}).width;
}

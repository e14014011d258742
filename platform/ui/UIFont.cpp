/*
 * Gets a font's line height by having text layout measure a sample with a capital and a descender.
 */
#include "platform/ui/UIFont.h"

#include "platform/ui/TextLayout.h"

namespace lumora {

CGFloat UIFont::lineHeight() const
{
    return TextLayout::measure("Ag", {*this, {}, 1}).height;
}

} // namespace lumora

#pragma once
// Where a note is drawn on the screen: the pixels its showing changes, whatever colours lie
// under it.
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewRenderer.h"

namespace lumora::note_ink {

constexpr double kScale = 2;

// How many pixels of `rect` (window points) the visible `note` changes on the screen.
inline int pixelsChanged(UIView& note, const CGRect& rect)
{
    const auto shown = ViewRenderer::renderScreen(kScale);
    note.setHidden(true);
    const auto hidden = ViewRenderer::renderScreen(kScale);
    note.setHidden(false);
    int n = 0;
    for (int y = int(rect.minY() * kScale); y < int(rect.maxY() * kScale); ++y)
        for (int x = int(rect.minX() * kScale); x < int(rect.maxX() * kScale); ++x)
            n += shown->pixelAt(x, y) != hidden->pixelAt(x, y);
    return n;
}

} // namespace lumora::note_ink

#pragma once
#include "platform/ui/Geometry.h"

typedef struct _GtkWidget GtkWidget;

namespace lumora {

// The pointer's events handed to a page's GTK view, at points in the view's pixels: a finger
// is the first button, its move a drag.
namespace WebPageInput {

enum Phase { Press, Drag, Release };

void pointer(GtkWidget* view, Phase phase, CGPoint at);
// A wheel turn of (dx, dy) steps, positive to the right and down.
void wheel(GtkWidget* view, CGPoint at, CGFloat dx, CGFloat dy);

} // namespace WebPageInput
} // namespace lumora

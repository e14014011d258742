#pragma once
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace lumora {

// Adds a rectangle with corners of `radius` (capped at half the shorter side) to the path.
void addRoundedRect(cairo_t* cr, const CGRect& rect, double radius);

} // namespace lumora

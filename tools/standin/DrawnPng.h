#pragma once
#include <functional>
#include <string>

typedef struct _cairo cairo_t;

namespace lumora {

// The PNG bytes of a w x h picture that `draw` paints (on a transparent ARGB field when
// `alpha`, else on black RGB).
std::string drawnPng(int w, int h, bool alpha, const std::function<void(cairo_t*)>& draw);

} // namespace lumora

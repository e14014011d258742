#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"

#include <functional>
#include <memory>

typedef struct _cairo cairo_t;

// A new transparent bitmap of `size` points at `scale` pixels per point, drawn by `draw` in
// points, answered as an image of `imageScale`. Nothing for an empty size or one beyond the
// largest bitmap.
std::shared_ptr<lumora::UIImage> drawImageInContext(lumora::CGSize size, double scale, double imageScale,
                                                    const std::function<void(cairo_t*)>& draw);

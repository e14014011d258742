#pragma once
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

// Animates one change of a view's frame (no delay, no options), then runs `done` (may be empty).
void animateFrame(std::shared_ptr<lumora::UIView> view, double seconds,
                  const std::function<void(lumora::CGRect& frame)>& change, std::function<void()> done = {});

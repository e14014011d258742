#pragma once
#include "platform/ui/UIViewController.h"

#include <memory>

// The cross-dissolving modal transition: presented with animation, the page fades in over its
// presenter in the transition time; dismissed without animation (a back button), it leaves at once.
namespace CrossDissolve {

void present(lumora::UIViewController& presenter, const std::shared_ptr<lumora::UIViewController>& page);

} // namespace CrossDissolve

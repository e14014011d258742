#pragma once
#include "platform/ui/UIView.h"

#include <memory>

// The veil the account screens lay over themselves while a call runs: black at half opacity,
// a large white spinner turning at its centre.
namespace WaitOverlay {

std::shared_ptr<lumora::UIView> make(const lumora::CGRect& frame);

} // namespace WaitOverlay

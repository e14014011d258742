#pragma once
#include "platform/ui/UIView.h"

#include <memory>

// The view of the home screen that the application keeps, for the shared code that falls back
// on it; null while the installed shell keeps no home screen (or none is installed).
namespace HomeScreen {

std::shared_ptr<lumora::UIView> view();

} // namespace HomeScreen

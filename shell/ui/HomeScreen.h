#pragma once
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

// The view of the home screen that the application delegate holds, for the shared code that
// falls back on it. The start-up sets the provider; without one there is no home screen.
namespace HomeScreen {

using Provider = std::function<std::shared_ptr<lumora::UIView>()>;
void setViewProvider(Provider provider);
std::shared_ptr<lumora::UIView> view();

} // namespace HomeScreen

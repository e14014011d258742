#pragma once
#include "platform/ui/UIView.h"

#include <memory>

// What the screens of other subsystems ask of the home screen.
class HomeTabs {
public:
    virtual ~HomeTabs() = default;
    // Selects the home tab with its main list, as a tap on it does.
    virtual void showMainTab() = 0;
    // Rebuilds the shown tab's page for the current login (the followed stars, a category).
    virtual void refleshControllerView() = 0;
};

// The home screen that the application keeps, for the shared code that falls back on it; null
// while the installed shell keeps no home screen (or none is installed).
namespace HomeScreen {

std::shared_ptr<lumora::UIView> view();
std::shared_ptr<HomeTabs> tabs();

} // namespace HomeScreen

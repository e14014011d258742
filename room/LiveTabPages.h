#pragma once
#include "room/LiveTabView.h"

#include <functional>

// The list page of the room's tabs that another part of the client builds (the star's fans
// ranking), made by a maker the start-up installs; without a maker the page stays empty.
namespace LiveTabPages {

using Maker = std::function<LiveTabListPage(const lumora::CGRect& frame)>;

void installFansTop(Maker maker);
LiveTabListPage fansTop(const lumora::CGRect& frame);

} // namespace LiveTabPages

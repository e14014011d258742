#pragma once
#include "room/LiveTabView.h"

#include <functional>

// The list pages of the room's tabs that other parts of the client build (the audience, the
// star's fans ranking), made by makers the start-up installs; a page without a maker stays
// empty.
namespace LiveTabPages {

using Maker = std::function<LiveTabListPage(const lumora::CGRect& frame)>;

void installAudience(Maker maker);
void installFansTop(Maker maker);
LiveTabListPage audience(const lumora::CGRect& frame);
LiveTabListPage fansTop(const lumora::CGRect& frame);

} // namespace LiveTabPages

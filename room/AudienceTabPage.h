#pragma once
#include "room/AudienceView.h"
#include "room/LiveTabView.h"

#include <memory>

// The audience page as the room's tab view loads and empties it; the page is held weakly by
// the calls.
LiveTabListPage audienceTabPage(const std::shared_ptr<AudienceView>& page);

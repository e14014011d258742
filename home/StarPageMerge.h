#pragma once
#include "service/StarInfo.h"

#include <memory>
#include <vector>

using StarRecords = std::vector<std::shared_ptr<StarInfo>>;

// Appends a page of stars to those held. A held star that comes again on the page leaves its
// old place (the latest of its copies among the stars held before the page), so a star that
// moved down to a later page shows once, at its new place. Stars of the page are not compared
// with each other.
void mergeStarPage(StarRecords& held, StarRecords page);

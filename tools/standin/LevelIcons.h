#pragma once
#include <optional>
#include <string>

namespace lumora {

// The level icons the profiles name ("level/star_12.png", "level/rich_3.png" below the image
// host): a small badge of the kind's colour with the level's number, so that a profile's badges
// show a level rather than a photo.
std::optional<std::string> levelIcon(const std::string& path);

} // namespace lumora

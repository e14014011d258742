#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "service/StarInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// How the home views open a star's room.
namespace StarOpening {

// Presents the live room of the star from `host`, animated.
void openLiveRoom(lumora::UIViewController* host, const StarInfo& star);

// Acts on the show room's play-status answer: the show room when the show is on (room status
// 1, or 0 with status 1), otherwise the replay screen with the preview. Nothing without a host.
void openShowRoom(lumora::UIViewController* host, const nlohmann::json& answer,
                  std::shared_ptr<lumora::UIImage> preview);

} // namespace StarOpening

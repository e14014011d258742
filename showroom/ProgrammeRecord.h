#pragma once
#include "platform/ui/UIImage.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// Readings of a programme record (the service's JSON object, handed between screens unchanged).
namespace ProgrammeRecord {

// `mobileCover`, or `cover` when that is empty.
std::string coverPath(const nlohmann::json& programme);
// The cover when the image cache has it at once; the download goes on for later.
std::shared_ptr<lumora::UIImage> cachedCover(const nlohmann::json& programme);
// The show room is on air: `roomStatus` 1, or `roomStatus` 0 with `status` 1.
bool isOnAir(int roomStatus, int status);

} // namespace ProgrammeRecord

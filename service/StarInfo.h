#pragma once
#include "service/StarFields.h"

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lumora {
class UIImage;
}

// One star of a list (home lists, search, rankings, deep links).
class StarInfo : public StarFields {
public:
    static StarInfo fromJSON(const nlohmann::json& item);

    std::string photoPath;
    // Set by the screen that loads and processes the photo.
    std::shared_ptr<lumora::UIImage> starPhoto;
    // The contest pendant picture, set by the screen.
    std::string starDreamImage;
};

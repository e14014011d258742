#pragma once
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

#include <memory>
#include <string>

// What the gift views share of their look: the bundle's pictures and the coins' orange.
namespace gift_look {

inline constexpr lumora::UIColor kOrange = lumora::UIColor::rgb255(255, 174, 0);

inline std::shared_ptr<lumora::UIImage> bundleImage(const std::string& name)
{
    return lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + name);
}

} // namespace gift_look

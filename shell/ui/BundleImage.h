#pragma once
#include "platform/ui/UIImage.h"

#include <memory>
#include <string>

// The application bundle's pictures, named as the screens name them, without the bundle folder.
namespace BundleImage {

inline std::shared_ptr<lumora::UIImage> named(const std::string& name)
{
    return lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + name);
}

} // namespace BundleImage

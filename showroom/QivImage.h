#pragma once
#include "shell/ui/BundleImage.h"

#include <memory>
#include <string>

// The show room's own pictures, in the bundle's folder "lumoraqiv/".
namespace QivImage {

inline const std::string kFolder = std::string(BundleImage::kFolder) + "lumoraqiv/";

inline std::shared_ptr<lumora::UIImage> named(const std::string& name)
{
    return lumora::UIImage::imageNamed(kFolder + name);
}

} // namespace QivImage

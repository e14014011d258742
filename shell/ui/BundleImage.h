#pragma once
#include "platform/ui/UIImage.h"

#include <memory>
#include <string>

// The application bundle's pictures, named as the screens name them, without the bundle folder.
namespace BundleImage {

// The bundle folder, for names that are handed on rather than loaded here.
inline constexpr const char* kFolder = "VARuz_ADA_Vavazu.bundle/";

inline std::shared_ptr<lumora::UIImage> named(const std::string& name)
{
    return lumora::UIImage::imageNamed(kFolder + name);
}

// The show-room screens keep their pictures in a folder of their own.
inline std::shared_ptr<lumora::UIImage> showRoomNamed(const std::string& name)
{
    return named("lumoraqiv/" + name);
}

} // namespace BundleImage

#pragma once
#include "platform/foundation/Bundle.h"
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

// What a star's photo shows while it loads and where it cannot: his silhouette, the same in the
// home, the search and wherever else his photo is a square thumbnail.
inline std::shared_ptr<lumora::UIImage> starSilhouette()
{
    return named("defaultstar.png");
}

// The picture read as the png file `name` (its scale suffix included, if any) of the bundle
// folder; null when there is none.
inline std::shared_ptr<lumora::UIImage> pngFile(const std::string& name)
{
    const auto path = lumora::Bundle::pathForResource(kFolder + name, "png");
    return path ? lumora::UIImage::imageWithContentsOfFile(path->string()) : nullptr;
}

} // namespace BundleImage

#pragma once
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// What the gift views share of their look: the bundle's pictures, the coins' orange and the
// tiles' labels.
namespace gift_look {

inline constexpr lumora::UIColor kOrange = lumora::UIColor::rgb255(255, 174, 0);
inline constexpr lumora::UIColor kTileGrey = lumora::UIColor::rgb255(51, 51, 51);

inline std::shared_ptr<lumora::UIImage> bundleImage(const std::string& name)
{
    return lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + name);
}

// A label of the gift tiles' style, font 13 on clear, added to `parent`.
inline std::shared_ptr<lumora::UILabel> addTileLabel(lumora::UIView& parent, const lumora::CGRect& frame,
                                                     lumora::UIColor color, lumora::NSTextAlignment alignment)
{
    auto label = std::make_shared<lumora::UILabel>(frame);
    label->setTextColor(color);
    label->setFont(lumora::UIFont::systemFontOfSize(13));
    label->setTextAlignment(alignment);
    label->setBackgroundColor(lumora::UIColor::clearColor());
    parent.addSubview(label);
    return label;
}

} // namespace gift_look

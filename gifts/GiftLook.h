#pragma once
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "service/ClientConfig.h"

#include <algorithm>
#include <memory>
#include <string>

// What the gift views share of their look: the bundle's pictures, the gifts' picture addresses,
// the coins' orange and the tiles' labels.
namespace gift_look {

inline constexpr lumora::UIColor kOrange = lumora::UIColor::rgb255(255, 174, 0);
inline constexpr lumora::UIColor kTileGrey = lumora::UIColor::rgb255(51, 51, 51);

inline std::shared_ptr<lumora::UIImage> bundleImage(const std::string& name)
{
    return lumora::UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + name);
}

// The address of a gift's picture: a full address as it is; a path, as the catalogue and the
// storage give them, under the service's image host.
inline std::string giftImageURL(const std::string& address)
{
    if (address.empty() || address.starts_with("http://") || address.starts_with("https://"))
        return address;
    const size_t start = std::min(address.find_first_not_of('/'), address.size());
    return ClientConfig::imageHost() + address.substr(start);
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

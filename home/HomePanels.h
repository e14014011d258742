#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// The panels and rows that the home views share.
namespace HomePanels {

inline const lumora::UIColor kBackgroundColour = lumora::UIColor::rgb255(244, 238, 230);
inline constexpr const char* kCellIdentifier = "CellTableIdentifier";
inline constexpr const char* kNoNetworkText = "网络不可用，请检查！";
inline constexpr const char* kTimeoutText = "网络连接超时！";

struct Panel {
    std::shared_ptr<lumora::UIView> view;
    std::shared_ptr<lumora::UIButton> button; // its action is the caller's
};

// A label of the system font with its colour, clear, aligned as asked.
std::shared_ptr<lumora::UILabel> label(const lumora::CGRect& frame, const std::string& text, lumora::CGFloat size,
                                       lumora::UIColor colour, lumora::NSTextAlignment alignment);

// The hidden no-network panel over `frame`: the Wi-Fi picture, "网络不给力哦", "请检查后重新连接"
// and the button "重新连接".
Panel noNetworkPanel(const lumora::CGRect& frame);

// The loading row over `frame`, shown: a running grey spinner and "正在载入..." across the middle.
std::shared_ptr<lumora::UIView> loadingRow(const lumora::CGRect& frame);

} // namespace HomePanels

#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

// The look the recharge screens share: the page colour, the dark title bar's art and the header
// with the account name and the coin balance.
namespace RechargeLook {

inline constexpr lumora::UIColor kPageColour = lumora::UIColor::rgb255(244, 238, 230);

// Dresses a title bar made by TitleBar::make in the recharge art: black under the dark bar
// image, and the dark back button.
void dressTitleBar(lumora::UIView& bar, lumora::UIButton& backBtn);

// The wide orange button that sends a recharge, its word drawn over the bar.
std::shared_ptr<lumora::UIButton> submitButton(const lumora::CGRect& frame, const std::string& title);

// A 15-point grey caption such as "请选择充值的金额".
std::shared_ptr<lumora::UILabel> caption(const lumora::CGRect& frame, const std::string& text);

struct AccountHeader {
    std::shared_ptr<lumora::UIView> view;
    std::shared_ptr<lumora::UILabel> userName; // the account name
    std::shared_ptr<lumora::UILabel> xxCount;  // the coin balance
};
// The 81-point header at `y`, `width` wide; its two value labels start empty.
AccountHeader accountHeader(lumora::CGFloat width, lumora::CGFloat y);

} // namespace RechargeLook

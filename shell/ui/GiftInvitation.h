#pragma once
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

#include <memory>
#include <string>

// Posted, without an object, once a screen has closed from its invitation to send a gift: the
// room opens its gift shop.
inline constexpr const char* GiftShopShouldShowNotification = "GiftShopShouldShowNotification";

// The invitation to send a gift that a screen shows when its star has no gifts to list: grey,
// 18 points, centred and underlined, following the screen's size and taking touches. The
// screen adds its own tap.
std::shared_ptr<lumora::UILabel> makeGiftInvitation(const lumora::CGRect& frame, const std::string& text);

// The invitation's tap: dismisses the screen (animated) and, once it has gone, posts
// GiftShopShouldShowNotification.
void dismissToGiftShop(lumora::UIViewController& screen);

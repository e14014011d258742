#pragma once
#include "gifts/VodSongItem.h"
#include "gifts/VodWishRechargeDelegate.h"
#include "shell/ui/AivLoadingRow.h"

#include <memory>
#include <string>

namespace lumora {
class UIView;
}

// What the song lists ask of the screen or panel that shows them.
class VodSongPagesHost {
public:
    virtual ~VodSongPagesHost() = default;
    virtual void showSongMessage(const std::string& text) = 0;
    // The view the wish dialog covers; the recharge hub lies over the view of its holder.
    virtual lumora::UIView& songHostView() = 0;
    // The object a login request names (the host itself).
    virtual std::shared_ptr<void> loginRequester() = 0;
    // Whom the wish dialog asks for the recharge hub.
    virtual std::weak_ptr<VodWishRechargeDelegate> wishRecharge() = 0;
    // The host's own loading row, hidden when a search ends.
    virtual AivLoadingRow& hostLoadingRow() = 0;
};

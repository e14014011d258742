#pragma once
#include "gifts/VodSongItem.h"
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
    // Slides in the wish dialog for the item.
    virtual void startAnimationShowUIWithItem(const VodSongItem& item) = 0;
    // The object a login request names (the host itself).
    virtual std::shared_ptr<void> loginRequester() = 0;
    // The view the recharge hub is laid over; null when there is none.
    virtual lumora::UIView* rechargeParent() = 0;
    // The host's own loading row, hidden when a search ends.
    virtual AivLoadingRow& hostLoadingRow() = 0;
};

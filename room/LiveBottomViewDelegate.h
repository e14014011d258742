#pragma once
#include <cstddef>
#include <string>

class LiveBottomView;

// What the room's bottom bar reports to the room screen; every method is optional.
class LiveBottomViewDelegate {
public:
    virtual ~LiveBottomViewDelegate() = default;
    // Typed text to send; public unless the private switch is on.
    virtual void clickSendChatMessage(const std::string& text, bool isPublic) {}
    virtual void clickSelectedNameButton() {}
    virtual void clickPrivateMsgButton(bool selected) {}
    virtual void clickSendStarButton() {}
    virtual void clickSendGiftButton() {}
    virtual void clickShareButton() {}
    virtual void clickAddEmotionButton() {}
    // An item of the option board.
    virtual void clickOptionAtIndex(size_t index) {}
    // Before and after every board change: the room's pages take no touches while a board is up.
    virtual void liveBottomViewIsActing(LiveBottomView* bar) {}
    virtual void clickVoteButton() {}
};

#pragma once
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

// What the room asks of its bottom input bar: the chat target's name, the free-star count, the
// input emptied after a send, public or private mode, its boards, the vote button and the
// stars and votes it flies. The room's views lay the bar in under the tabs.
class RoomBottomBar {
public:
    static constexpr lumora::CGFloat kHeight = 75;

    virtual ~RoomBottomBar() = default;
    virtual std::shared_ptr<lumora::UIView> view() = 0;
    virtual void updatePrivaterName(const std::string& nickName) = 0;
    virtual void updateGetStarNumber(int32_t count) = 0;
    virtual void clearTextViewData() = 0;
    virtual void selectedPrivateMsgBtn(bool isPrivate) = 0;
    // One of its boards is open.
    virtual bool isActing() const = 0;
    virtual void hideAllActions() = 0;
    virtual void hideVoteButton(bool hidden) = 0;
    virtual void updateVotesWithNumber(int32_t count) = 0;
    virtual void startSendStarAnimation() = 0;
    virtual void startSendVoteAnimation() = 0;
};

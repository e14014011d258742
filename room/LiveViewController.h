#pragma once
#include "service/StarInfo.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/TitleBar.h"

// Posted when a room is left, so that overlays kept for the room go away with it.
inline constexpr const char* dismissWatermarkView = "dismissWatermarkView";

// The live-room screen of one star, presented modally over the current screen. So far it is
// the room's frame only: the star's name in the title bar and a back control that leaves.
class LiveViewController : public LMBaseViewController {
public:
    // initWithStarItem:
    explicit LiveViewController(StarInfo item);

    const StarInfo& curItem() const { return m_curItem; }
    bool isExitRoom() const { return m_isExitRoom; }

    void viewDidLoad() override;
    // Leaves the room and dismisses the screen; a second call does nothing.
    void exitRoom();

private:
    StarInfo m_curItem;
    TitleBar m_titleBar;
    bool m_isExitRoom = false;
};

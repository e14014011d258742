#pragma once
#include "service/StarInfo.h"
#include "shell/ui/RootViewController.h"

// The show room, presented full screen. Its stream, chat and bars are not built yet.
class QivLivingStarViewController : public RootViewController {
public:
    QivLivingStarViewController() = default;
    // initWithStarItem: the show's room and star, its title as the nickname.
    explicit QivLivingStarViewController(StarInfo item) : m_starItem(std::move(item)) {}
    const StarInfo& starItem() const { return m_starItem; }

    void viewDidLoad() override;
    // The back button leaves the room.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // Leaves the show room once: the idle timer comes back, the room record is cleared, the
    // status bar shows again and the screen dismisses itself, animated.
    void exitRoom();
    bool hasExited() const { return m_exited; }

private:
    StarInfo m_starItem;
    bool m_exited = false;
};

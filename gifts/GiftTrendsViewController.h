#pragma once
#include "shell/ui/RootViewController.h"

#include <memory>
#include <string>

// "本场礼物动态": the gifts the star received in this show. Presented by the room; its back
// button dismisses it. It does not fetch the gifts yet: it shows that there are none.
class GiftTrendsViewController : public RootViewController {
public:
    explicit GiftTrendsViewController(std::string roomId) : m_roomId(std::move(roomId)) {}
    static std::shared_ptr<GiftTrendsViewController> initWithRoomId(const std::string& roomId)
    {
        return std::make_shared<GiftTrendsViewController>(roomId);
    }

    const std::string& roomId() const { return m_roomId; }

    void viewDidLoad() override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override { dismissViewControllerAnimated(true); }

private:
    std::string m_roomId;
};

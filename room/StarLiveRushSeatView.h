#pragma once
#include "platform/ui/UIView.h"
#include "room/StarLiveRushSeatViewDelegate.h"
#include "service/StarInfo.h"

#include <nlohmann/json.hpp>

#include <memory>

// The show room's seat bar over the whole screen: a bar at the top with the star's name and the
// exit button, a bar at the bottom for the seats. So far it shows the star, keeps the latest seat
// message, leaves the room from its exit button and closes on a tap in the middle.
class StarLiveRushSeatView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kBarHeight = 40;

    // initWithFrame:WithState: the room's frame and whether the viewer switched the picture off.
    static std::shared_ptr<StarLiveRushSeatView> initWithFrame(const lumora::CGRect& frame, bool isPauseVideo);
    using UIView::UIView; // use initWithFrame, which also builds the bars

    void updateData(const StarInfo& star, bool isLiving, std::weak_ptr<StarLiveRushSeatViewDelegate> delegate);
    void setIsPauseVideo(bool pause) { m_isPauseVideo = pause; }
    bool isPauseVideo() const { return m_isPauseVideo; }
    bool isLiving() const { return m_isLiving; }
    void setDelegate(std::weak_ptr<StarLiveRushSeatRechargeDelegate> delegate) { m_rechargeDelegate = std::move(delegate); }
    // A seat message (cmd 606) of the room.
    void updateSeatWithDictionary(const nlohmann::json& message) { m_lastSeat = message; }
    const nlohmann::json& lastSeat() const { return m_lastSeat; }

    const std::shared_ptr<lumora::UIView>& m_topBarView() const { return m_topBar; }
    const std::shared_ptr<lumora::UIView>& m_bottomBarView() const { return m_bottomBar; }

    void actionExit();
    void closeBars();

private:
    void build();

    std::shared_ptr<lumora::UIView> m_topBar;
    std::shared_ptr<lumora::UIView> m_bottomBar;
    std::weak_ptr<StarLiveRushSeatViewDelegate> m_delegate;
    std::weak_ptr<StarLiveRushSeatRechargeDelegate> m_rechargeDelegate;
    nlohmann::json m_lastSeat;
    bool m_isPauseVideo = false;
    bool m_isLiving = false;
};

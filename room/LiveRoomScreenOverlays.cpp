// The overlays of the room's views that come and go with the room's state: the contest's badge
// and the bar's vote button, and the seat overlay a tap on the video opens.
#include "room/LiveRoomScreenViews.h"

#include "room/LiveRushSeatView.h"
#include "shell/ui/CommonAnimation.h"

using namespace lumora;

void LiveRoomScreenViews::progressStarDreamWithInfo(const nlohmann::json& startDreamInfo, const StarInfo& star)
{
    m_contest->progressStarDreamWithInfo(startDreamInfo, star);
}

void LiveRoomScreenViews::updateContestVotes(int32_t totalVotes, const nlohmann::json& matchZoneRank)
{
    m_contest->updateContestVotes(totalVotes, matchZoneRank);
}

void LiveRoomScreenViews::clickVoteButton() { m_contest->clickVoteButton(); }

void LiveRoomScreenViews::stopVotesTimer() { m_contest->stopVotesTimer(); }

void LiveRoomScreenViews::hideVoteButton(bool hide) { m_bottomBar->hideVoteButton(hide); }

void LiveRoomScreenViews::startSendVoteAnimation() { m_bottomBar->startSendVoteAnimation(); }

void LiveRoomScreenViews::updateVotesWithNumber(int32_t votes) { m_bottomBar->updateVotesWithNumber(votes); }

void LiveRoomScreenViews::showRushSeat(bool isLiving)
{
    auto roomView = m_roomView.lock();
    auto host = m_host.lock();
    if (!roomView || !host)
        return;
    auto seats = LiveRushSeatView::initWithFrame(roomView->frame());
    seats->setM_recharge_delegate(host);
    seats->updateData(host->roomStar(), isLiving, host);
    seats->setTag(RushSeatOverlay::kViewTag);
    roomView->addSubview(seats);
    // The broadcast bar runs under the overlay's title bar while the overlay shows, not beneath it.
    auto broadcasts = m_queues->m_broadBarView();
    CGRect bar = broadcasts->frame();
    bar.origin.y = seats->m_topBarView()->frame().maxY();
    broadcasts->setFrame(bar);
    seats->onRemoved = [broadcasts] {
        CGRect top = broadcasts->frame();
        top.origin.y = 0;
        broadcasts->setFrame(top);
    };
    CommonAnimation::AppearFromTopAndBottom(RushSeatOverlay::kSlideSeconds, seats->m_topBarView(),
                                            seats->m_bottomBarView(), "rushSeatShow", nullptr, nullptr);
}

void LiveRoomScreenViews::updateRushSeat(const nlohmann::json& message)
{
    auto roomView = m_roomView.lock();
    auto seats = roomView ? std::dynamic_pointer_cast<LiveRushSeatView>(roomView->viewWithTag(RushSeatOverlay::kViewTag))
                          : nullptr;
    if (!seats)
        return;
    seats->setM_recharge_delegate(m_host.lock());
    seats->updateSeatWithDictionary(message);
}

/*
 * Keeps the room's contest display in step with the contest model and carries a vote from click to
 * result. progressStarDreamWithInfo stores the model in LiveInfo and sets the badge, the button
 * and the timer from it. The timer calls AsyncGetVotes, whose answer arrives in GetFreeVotesFinish
 * and goes on to the user record, the host and a notification. A click leads through the rules or
 * straight to the vote panel, then to AsyncSendVote and SendFreeVoteFinish, which reads the votes
 * again. The object must be owned by a shared_ptr, because these paths call shared_from_this.
 */
#include "room/LiveContestControls.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "room/votes/StarVoteInfoView.h"
#include "room/votes/VoteExplainView.h"
#include "room/votes/VoteNotifications.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

// The version is part of the key, so an update finds no entry and shows the rules again: version
// 2.1 looks up "ShowExp2.1".
std::string shownRulesKey() { return "ShowExp" + Bundle::shortVersionString(); }

} // namespace

std::shared_ptr<LiveContestControls> LiveContestControls::create(LiveInfo& liveInfo, std::weak_ptr<LiveContestHost> host)
{
    return std::make_shared<LiveContestControls>(liveInfo, std::move(host));
}

LiveContestControls::LiveContestControls(LiveInfo& liveInfo, std::weak_ptr<LiveContestHost> host)
    : m_liveInfo(liveInfo)
    , m_host(std::move(host))
    , m_voteLabel(VoteLabel::initWithFrame(CGRectMake(10, 40, 20, 20)))
{
    m_voteLabel->setHidden(true);
}

// The timer's callback holds the controls weakly, so they can be destroyed while it is still
// scheduled; it is invalidated here.
LiveContestControls::~LiveContestControls() { stopVotesTimer(); }

std::shared_ptr<StarDreamModel> LiveContestControls::model() const { return m_liveInfo.starDream; }

void LiveContestControls::progressStarDreamWithInfo(const nlohmann::json& startDreamInfo, const StarInfo& star)
{
    auto dream = StarDreamModel::modelWithInfo(startDreamInfo);
    if (!dream)
        return;
    m_liveInfo.starDream = dream;
    // Kept for later: the panel shows this star and AsyncSendVote sends its userId.
    m_star = star;
    auto host = m_host.lock();
    // Without the pendant the button goes too, whatever isVoteAvailable says.
    if (!dream->isShowPendant) {
        m_voteLabel->setHidden(true);
        if (host)
            host->hideVoteButton(true);
        return stopVotesTimer();
    }
    m_voteLabel->setHidden(false);
    m_voteLabel->setVoteValue(dream->votes);
    if (host)
        host->hideVoteButton(!dream->isVoteAvailable);
    // startVotesTimer overwrites m_votesTimer without invalidating it, so the earlier timer must
    // be stopped first. This also leaves no timer running once voting has closed.
    stopVotesTimer();
    if (dream->isVoteAvailable)
        startVotesTimer(dream->syncInterval);
}

// A period of 0 or less (a missing key) would make a timer that never rests: the votes are
// then read once; a short period is lengthened to the shortest one.
void LiveContestControls::startVotesTimer(float syncInterval)
{
    if (syncInterval > 0) {
        std::weak_ptr<LiveContestControls> weak = shared_from_this();
        // A period of 0.4 becomes 1 second, while 30 stays 30.
        m_votesTimer = Timer::scheduled(seconds(std::max<double>(syncInterval, kShortestSyncSeconds)), true, [weak](Timer&) {
            if (auto controls = weak.lock())
                controls->AsyncGetVotes();
        });
    }
    AsyncGetVotes();
}

void LiveContestControls::stopVotesTimer()
{
    if (m_votesTimer)
        m_votesTimer->invalidate();
    m_votesTimer.reset();
}

void LiveContestControls::changeStarLive()
{
    stopVotesTimer();
    m_voteLabel->setHidden(true);
    if (auto host = m_host.lock())
        host->hideVoteButton(true);
}

void LiveContestControls::clickVoteButton()
{
    auto host = m_host.lock();
    if (host)
        host->hideAllActions();
    if (!UserInfo::sharedInstance().isLogin) {
        if (host)
            host->showNotLoginView();
        return;
    }
    auto& defaults = UserDefaults::standardUserDefaults();
    // The mark is stored before the explanation is put up, so a second click goes straight to the
    // panel even if the explanation has not called back.
    if (defaults.objectForKey(shownRulesKey()))
        return openVoteDialog();
    defaults.setObject("show", shownRulesKey());
    defaults.synchronize();
    std::weak_ptr<LiveContestControls> weak = shared_from_this();
    VoteExplainView::init()->showWith([weak] {
        if (auto controls = weak.lock())
            controls->openVoteDialog();
    });
}

void LiveContestControls::openVoteDialog()
{
    // Read at opening time, since the explanation may call back after the model has changed.
    auto dream = model();
    if (!dream)
        return;
    auto panel = StarVoteInfoView::init();
    std::weak_ptr<LiveContestControls> weak = shared_from_this();
    panel->voteHandler = [weak] {
        if (auto controls = weak.lock())
            controls->AsyncSendVote();
    };
    panel->showWithStartDream(*dream, m_star);
}

void LiveContestControls::AsyncSendVote()
{
    // Checked again because this method is public and the panel's handler calls it some time after
    // the click.
    if (!UserInfo::sharedInstance().isLogin) {
        if (auto host = m_host.lock())
            host->showNotLoginView();
        return;
    }
    HttpResponseParseMethod::SendFreeVote(m_star.userId, shared_from_this());
}

void LiveContestControls::AsyncGetVotes()
{
    // The timer keeps running for a visitor, so a login is picked up at its next tick.
    if (UserInfo::sharedInstance().isLogin)
        HttpResponseParseMethod::GetFreeVotesInfoWithDelegate(shared_from_this());
}

void LiveContestControls::SendFreeVoteFinish(int32_t status, const std::string& desc)
{
    // The count is not lowered locally after a vote; the new number comes from the request that
    // follows.
    if (status == 0) {
        if (auto host = m_host.lock())
            host->startSendVoteAnimation();
        return AsyncGetVotes();
    }
    if (auto window = UIApplication::sharedApplication().keyWindow())
        LMProgressHUD::showMessage(desc, *window, kFailureYOffset, {});
}

void LiveContestControls::GetFreeVotesFinish(int32_t status, const std::string&, int32_t num)
{
    if (status != 0)
        return;
    // Stored before the notification is posted, so that observers reading UserInfo find the new
    // number.
    UserInfo::sharedInstance().votes = num;
    if (auto host = m_host.lock())
        host->updateVotesWithNumber(num);
    NotificationCenter::defaultCenter().postNotificationName(VoteNotifications::updateLoginUserVote);
}

void LiveContestControls::updateContestVotes(int32_t totalVotes, const nlohmann::json& matchZoneRank)
{
    auto dream = model();
    if (!dream)
        return;
    dream->votes = totalVotes;
    // A message without a readable rank updates the total and leaves the earlier rank standing.
    if (auto rank = jsonText(matchZoneRank))
        dream->matchZoneRank = *rank;
    m_voteLabel->setVoteValue(totalVotes);
    NotificationCenter::defaultCenter().postNotificationName(VoteNotifications::updateStarVotes, {},
                                                             {{"model", dream}});
}

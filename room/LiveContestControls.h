#pragma once
#include "platform/foundation/RunLoop.h"
#include "room/LiveContestHost.h"
#include "room/votes/StarDreamModel.h"
#include "room/votes/VoteLabel.h"
#include "service/HttpResponseParseResultDelegate.h"
#include "service/StarInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

class LiveInfo;

// The room's side of the star contest: the vote badge over the video, the vote button of the
// bottom bar, the timer that refreshes the viewer's free votes while voting is open, the rules
// dialog once per application version, the vote panel and casting a vote.
class LiveContestControls : public HttpResponseParseResultDelegate,
                            public std::enable_shared_from_this<LiveContestControls> {
public:
    // Shortest period of the free-vote refresh; a period of 0 or less refreshes once only.
    static constexpr double kShortestSyncSeconds = 1;
    static constexpr double kFailureYOffset = 70;
    static constexpr const char* kShownRulesKey = "ShowExp%@";

    // `liveInfo` is the room's record, which keeps the contest model; it outlives the controls.
    static std::shared_ptr<LiveContestControls> create(LiveInfo& liveInfo, std::weak_ptr<LiveContestHost> host);
    LiveContestControls(LiveInfo& liveInfo, std::weak_ptr<LiveContestHost> host);
    ~LiveContestControls() override;

    // The badge the room lays over its video at (10, 40), hidden until a contest shows it.
    const std::shared_ptr<VoteLabel>& voteLabel() const { return m_voteLabel; }
    const std::shared_ptr<lumora::Timer>& votesTimer() const { return m_votesTimer; }

    // The contest state from the room information's `startDreamInfo`, for the room's star; an
    // entry that is absent or no object changes nothing.
    void progressStarDreamWithInfo(const nlohmann::json& startDreamInfo, const StarInfo& star);
    void clickVoteButton();
    void AsyncSendVote();
    void AsyncGetVotes();
    // A vote message of the room's chat: the star's total and rank.
    void updateContestVotes(int32_t totalVotes, const nlohmann::json& matchZoneRank);
    // Another star is shown: no badge, no button, no timer.
    void changeStarLive();
    // The room is left: the timer stops.
    void stopVotesTimer();

    void SendFreeVoteFinish(int32_t status, const std::string& desc) override;
    void GetFreeVotesFinish(int32_t status, const std::string& desc, int32_t num) override;

private:
    void startVotesTimer(float syncInterval);
    void openVoteDialog();
    std::shared_ptr<StarDreamModel> model() const;

    LiveInfo& m_liveInfo;
    std::weak_ptr<LiveContestHost> m_host;
    std::shared_ptr<VoteLabel> m_voteLabel;
    std::shared_ptr<lumora::Timer> m_votesTimer;
    StarInfo m_star;
};

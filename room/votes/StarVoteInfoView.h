#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "room/votes/StarDreamModel.h"
#include "service/StarInfo.h"

#include <functional>
#include <memory>

// The vote panel that slides up from the bottom of the screen over a dim layer: the star's
// photo, zone, rank and votes, the viewer's free votes and the button that casts one.
class StarVoteInfoView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kHeight = 212;
    static constexpr double kSlideSeconds = 0.3;
    enum Tag { Title = 10, Zone = 11, Rank = 12, Votes = 13, FreeVotes = 14, RulesButton = 20, VoteButton = 21, Photo = 30 };

    // Builds the panel and follows the contest's notifications until dismiss.
    static std::shared_ptr<StarVoteInfoView> init();
    using UIView::UIView; // use init, which also builds the panel
    ~StarVoteInfoView() override;

    // Fills the panel and slides it up over a dim layer on the application's window.
    void showWithStartDream(const StarDreamModel& dream, const StarInfo& star);
    // Slides the panel down and takes it and its dim layer away.
    void dismiss();
    void updateVotesWith(const StarDreamModel& dream);
    void updateStarVotes(const lumora::Notification& notification);
    // The viewer's free votes, from the current user; a visitor's panel stays as it is.
    void updateLoginUserVote();

    // Runs when the vote button is tapped.
    std::function<void()> voteHandler;

private:
    void build();
    void observe();
    void buttonClick(lumora::UIButton* sender);
    void setText(Tag tag, const std::string& text);
};

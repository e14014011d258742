#pragma once
#include <cstdint>

// What the contest controls ask of the room screen and its bottom bar. Every method is optional.
class LiveContestHost {
public:
    virtual ~LiveContestHost() = default;
    virtual void hideVoteButton(bool hide) {}
    // Closes the bottom bar's boards.
    virtual void hideAllActions() {}
    virtual void startSendVoteAnimation() {}
    // The viewer's free votes, shown on the bar.
    virtual void updateVotesWithNumber(int32_t votes) {}
    // A visitor is asked to log in.
    virtual void showNotLoginView() {}
};

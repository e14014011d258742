#pragma once

// The contest's notifications, on the default centre without an object.
namespace VoteNotifications {

// A vote message reached the room: user info {"model": the room's std::shared_ptr<StarDreamModel>}.
inline constexpr const char* updateStarVotes = "updateStarVotes";
// The viewer's free votes were read again.
inline constexpr const char* updateLoginUserVote = "updateLoginUserVote";
// The room is left: the contest's panel and dialog close.
inline constexpr const char* dismissWatermarkView = "dismissWatermarkView";

} // namespace VoteNotifications

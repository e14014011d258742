#pragma once
#include "room/LivePlaybackHost.h"
#include "room/RoomPlayer.h"
#include "platform/ui/UIView.h"

#include <string>
#include <vector>

namespace lumora::test {

// A room player that remembers what it was asked: each play as "<path>@<rtmp time-out>", and
// whether it was destroyed (in the caller's flag: the player goes with its owner).
struct FakeRoomPlayer : RoomPlayer {
    std::vector<std::string>* plays;
    bool* destroyed;
    StatusHandle handle;
    int timeout = 0;
    int state = 6;
    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));

    FakeRoomPlayer(std::vector<std::string>* log, bool* destroyedFlag) : plays(log), destroyed(destroyedFlag) {}
    void setrtmptimeout(int seconds) override { timeout = seconds; }
    void playLiveWithPath(const std::string& path) override
    {
        plays->push_back(path + "@" + std::to_string(timeout));
        state = 1;
    }
    void stop() override { state = 6; }
    void destory() override { *destroyed = true; }
    int status() const override { return state; }
    void addPlayerStatusHandle(StatusHandle h) override { handle = std::move(h); }
    std::shared_ptr<UIView> buildPlayerViewWithFrame(const CGRect&) override { return view; }
    void setEnableVideo(bool) override {}
    void setOnlyAudio(bool) override {}
    const void* notificationObject() const override { return this; }
};

// What the loading view was told, in order: "tip:<text>", "loading:<text>", "dismiss"; and the
// rush-seat openings.
struct RecordingHost : LivePlaybackHost {
    std::vector<std::string> shown;
    bool acting = false;
    int boardsClosed = 0;
    std::vector<bool> rushSeats;

    void setLoadingTip(const std::string& text) override { shown.push_back("tip:" + text); }
    void startLoading(const std::string& text) override { shown.push_back("loading:" + text); }
    void dismissStatus() override { shown.push_back("dismiss"); }
    bool isActing() const override { return acting; }
    void hideAllActions() override { ++boardsClosed; }
    void showRushSeat(bool isLiving) override { rushSeats.push_back(isLiving); }
    std::string lastTip() const
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->starts_with("tip:"))
                return it->substr(4);
        return {};
    }
};

} // namespace lumora::test

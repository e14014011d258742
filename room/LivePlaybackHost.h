#pragma once
#include <string>

// What the room screen shows for its playback control: the loading view over the video and
// the overlays a tap on the video opens or closes. Called on the main thread only.
class LivePlaybackHost {
public:
    virtual ~LivePlaybackHost() = default;

    // The loading view: a still text (animation stopped), the animation with a text, or hidden.
    virtual void setLoadingTip(const std::string& text) = 0;
    virtual void startLoading(const std::string& text) = 0;
    virtual void dismissStatus() = 0;
    // The stream has opened: the room has played in this visit.
    virtual void streamDidOpen() {}

    // A tap on the video closes the bottom bar's boards when one is open (isActing), else
    // opens the rush-seat view, told whether the player is still playing a stream.
    virtual bool isActing() const { return false; }
    virtual void hideAllActions() {}
    virtual void showRushSeat(bool isLiving) {}
};

#pragma once
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace lumora {
class UIView;
}
class LivePlayer;

// What the live room asks of its stream player. The room plays through `RoomLivePlayer`;
// the seam lets the retry and switch rules be driven without a network.
class RoomPlayer {
public:
    using StatusHandle = std::function<void(int type, int code)>;

    virtual ~RoomPlayer() = default;
    virtual void setrtmptimeout(int seconds) = 0;
    virtual void playLiveWithPath(const std::string& path) = 0;
    virtual void stop() = 0;
    virtual void destory() = 0;
    // 1 opening, 2 ready, 3 playing, 4 paused, 5 error, 6 stopped.
    virtual int status() const = 0;
    // Status messages reach the handle on the main loop, never after destory().
    virtual void addPlayerStatusHandle(StatusHandle handle) = 0;
    // The picture view (null when it cannot be made, or while in the background).
    virtual std::shared_ptr<lumora::UIView> buildPlayerViewWithFrame(const lumora::CGRect& frame) = 0;
    virtual void setEnableVideo(bool enable) = 0;
    virtual void setOnlyAudio(bool onlyAudio) = 0;
    // The object the player posts its interruption notifications with.
    virtual const void* notificationObject() const = 0;
};

// The room's player over `LivePlayer`.
class RoomLivePlayer : public RoomPlayer {
public:
    static std::unique_ptr<RoomPlayer> make();
    explicit RoomLivePlayer(std::shared_ptr<LivePlayer> player);

    void setrtmptimeout(int seconds) override;
    void playLiveWithPath(const std::string& path) override;
    void stop() override;
    void destory() override;
    int status() const override;
    void addPlayerStatusHandle(StatusHandle handle) override;
    std::shared_ptr<lumora::UIView> buildPlayerViewWithFrame(const lumora::CGRect& frame) override;
    void setEnableVideo(bool enable) override;
    void setOnlyAudio(bool onlyAudio) override;
    const void* notificationObject() const override { return m_player.get(); }

private:
    std::shared_ptr<LivePlayer> m_player;
};

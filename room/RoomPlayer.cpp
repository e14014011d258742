/*
 * Forwards the room's player calls to one shared `LivePlayer`, which lives at least as long as the
 * wrapper holds it. The status handle alone is adapted on the way.
 */
#include "room/RoomPlayer.h"

#include "player/front/LMPlayerView.h"
#include "player/front/LivePlayer.h"

using namespace lumora;

std::unique_ptr<RoomPlayer> RoomLivePlayer::make()
{
    return std::make_unique<RoomLivePlayer>(LivePlayer::init());
}

RoomLivePlayer::RoomLivePlayer(std::shared_ptr<LivePlayer> player) : m_player(std::move(player)) {}

void RoomLivePlayer::setrtmptimeout(int seconds)
{
    m_player->setrtmptimeout(seconds);
}

void RoomLivePlayer::playLiveWithPath(const std::string& path)
{
    m_player->playLiveWithPath(path);
}

void RoomLivePlayer::stop()
{
    m_player->stop();
}

void RoomLivePlayer::destory()
{
    m_player->destory();
}

int RoomLivePlayer::status() const
{
    return m_player->status();
}

void RoomLivePlayer::addPlayerStatusHandle(StatusHandle handle)
{
    // The player reports three integers and the handle takes two: `code` arrives as its `type`,
    // `a` as its `code`, and the third is dropped.
    m_player->addPlayerStatusHandle([handle = std::move(handle)](int code, int a, int) { handle(code, a); });
}

std::shared_ptr<UIView> RoomLivePlayer::buildPlayerViewWithFrame(const CGRect& frame)
{
    return m_player->buildPlayerViewWithFrame(frame);
}

void RoomLivePlayer::setEnableVideo(bool enable)
{
    m_player->setEnableVideo(enable);
}

void RoomLivePlayer::setOnlyAudio(bool onlyAudio)
{
    m_player->setOnlyAudio(onlyAudio);
}

/*
 * Registers a maker that builds a new live room for the given star.
 */
#include "shell/app/RoomScreensInstall.h"

#include "room/LiveViewController.h"
#include "shell/ui/RoomScreens.h"

void installRoomScreens()
{
    RoomScreens::liveRoom.install([](StarInfo star) { return std::make_shared<LiveViewController>(std::move(star)); });
}

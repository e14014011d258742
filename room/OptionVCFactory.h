#pragma once
#include "platform/ui/UIViewController.h"
#include "room/OptionSendViewController.h"

#include <functional>
#include <memory>
#include <string>

// The screens that items of the option board open.
class OptionVCFactory {
public:
    static std::shared_ptr<OptionSendViewController> buildBroadCastVC();
    static std::shared_ptr<OptionSendViewController> buildFlyScreenVC();
    static std::shared_ptr<lumora::UIViewController> buildGiftTrendsVCWithRoomId(const std::string& roomId);
    // Null until the application has said how the week ranking is made.
    static std::shared_ptr<lumora::UIViewController> buildWeekRankVCWithStarId(const std::string& starId);

    // The home screens build on the room, so the week ranking of a star is made by whoever
    // knows both: the application installs it at launch.
    using StarScreenMaker = std::function<std::shared_ptr<lumora::UIViewController>(const std::string& starId)>;
    static void installWeekRankMaker(StarScreenMaker maker);
};

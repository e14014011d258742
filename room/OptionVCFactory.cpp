/*
 * Makes the screens behind the option board, building three of them directly and the week ranking
 * through a maker installed at run time, which keeps this code free of any include of the home
 * screens.
 */
#include "room/OptionVCFactory.h"

#include "gifts/GiftTrendsViewController.h"

using namespace lumora;

namespace {

// A function-local static is built on first use, so installing does not depend on the order in
// which static objects are initialised.
OptionVCFactory::StarScreenMaker& weekRankMaker()
{
    static OptionVCFactory::StarScreenMaker maker;
    return maker;
}

} // namespace

std::shared_ptr<OptionSendViewController> OptionVCFactory::buildBroadCastVC()
{
    return OptionSendViewController::initWithType(OptionSendViewController::BroadcastType);
}

std::shared_ptr<OptionSendViewController> OptionVCFactory::buildFlyScreenVC()
{
    return OptionSendViewController::initWithType(OptionSendViewController::FlyScreenType);
}

std::shared_ptr<UIViewController> OptionVCFactory::buildGiftTrendsVCWithRoomId(const std::string& roomId)
{
    return std::make_shared<GiftTrendsViewController>(roomId);
}

std::shared_ptr<UIViewController> OptionVCFactory::buildWeekRankVCWithStarId(const std::string& starId)
{
    // Calling an empty std::function would throw, hence the test.
    return weekRankMaker() ? weekRankMaker()(starId) : nullptr;
}

void OptionVCFactory::installWeekRankMaker(StarScreenMaker maker)
{
    weekRankMaker() = std::move(maker);
}

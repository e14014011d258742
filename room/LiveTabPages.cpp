#include "room/LiveTabPages.h"

namespace LiveTabPages {
namespace {

Maker& audienceMaker()
{
    static Maker maker;
    return maker;
}

Maker& fansTopMaker()
{
    static Maker maker;
    return maker;
}

} // namespace

void installAudience(Maker maker) { audienceMaker() = std::move(maker); }

void installFansTop(Maker maker) { fansTopMaker() = std::move(maker); }

LiveTabListPage audience(const lumora::CGRect& frame) { return audienceMaker() ? audienceMaker()(frame) : LiveTabListPage{}; }

LiveTabListPage fansTop(const lumora::CGRect& frame) { return fansTopMaker() ? fansTopMaker()(frame) : LiveTabListPage{}; }

} // namespace LiveTabPages

/*
 * Keeps the installed maker in a function-local static, ready at first use, and runs it for each
 * request.
 */
#include "room/LiveTabPages.h"

namespace LiveTabPages {
namespace {

Maker& fansTopMaker()
{
    static Maker maker;
    return maker;
}

} // namespace

void installFansTop(Maker maker) { fansTopMaker() = std::move(maker); }

LiveTabListPage fansTop(const lumora::CGRect& frame) { return fansTopMaker() ? fansTopMaker()(frame) : LiveTabListPage{}; }

} // namespace LiveTabPages

#include "shell/app/RoomPagesInstall.h"

#include "home/FansTopView.h"
#include "room/LiveTabPages.h"

void installRoomTabPages()
{
    LiveTabPages::installFansTop([](const lumora::CGRect& frame) {
        auto fans = FansTopView::initWithFrame(frame);
        std::weak_ptr<FansTopView> weak = fans;
        return LiveTabListPage{fans,
                               [weak](const std::string&, const std::string& starId) {
                                   if (auto page = weak.lock())
                                       page->updateFansTopView(starId);
                               },
                               [weak] {
                                   if (auto page = weak.lock())
                                       page->clearTableView();
                               }};
    });
}

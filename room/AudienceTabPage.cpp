/*
 * Wraps an audience page in the load and clear calls a tab view uses; both do nothing once the
 * page is gone.
 */
#include "room/AudienceTabPage.h"

LiveTabListPage audienceTabPage(const std::shared_ptr<AudienceView>& page)
{
    std::weak_ptr<AudienceView> weak = page;
    return {page,
            [weak](const std::string& roomId, const std::string& starId) {
                if (auto shown = weak.lock())
                    shown->updateAudienceView(roomId, starId);
            },
            [weak] {
                if (auto shown = weak.lock())
                    shown->clearTableView();
            }};
}

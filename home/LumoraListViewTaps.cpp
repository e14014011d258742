/*
 * Carries a tap on a quilt cell to the page it leads to: a show room, a live room, or the star's
 * user page. The show room takes two steps: askPlayStatus shows the loading view and sends the
 * question, and QueryQivPlayStatusFinish opens the room from the reply.
 */
#include "home/LumoraListView.h"

#include "home/StarOpening.h"

#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "shell/ui/AccountScreens.h"
#include "shell/ui/CrossDissolve.h"
#include "shell/ui/ExtendView.h"

using namespace lumora;

UIViewController* LumoraListView::hostController()
{
    return ExtendView::viewController(*this);
}

void LumoraListView::quiltViewDidSelectCellAtIndexPath(QuiltView*, const NSIndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= anchorCount())
        return;
    openStar(arrAnchor[static_cast<size_t>(indexPath.row)]);
}

void LumoraListView::openStar(const std::shared_ptr<StarInfo>& star)
{
    // The room kind is tested before the status, so an interview room with status 1 still goes
    // through the play status question.
    if (star->isInterviewRoom || HttpRequestMethod::isQivRoom(star->roomId)) {
        askPlayStatus(star->userId, star->roomId);
        return;
    }
    if (star->status == 1) {
        StarOpening::openLiveRoom(hostController(), *star);
        return;
    }
    auto page = AccountScreens::userPage(star->userId);
    auto* host = hostController();
    if (page && host)
        CrossDissolve::present(*host, page);
}

void LumoraListView::askPlayStatus(const std::string& userId, const std::string& roomId)
{
    m_aivLoadingView->setHidden(false);
    bringSubviewToFront(m_aivLoadingView.get());
    HttpResponseParseMethod::QueryQivPlayStatus(userId, roomId, self());
}

void LumoraListView::QueryQivPlayStatusFinish(int32_t status, const std::string&, const nlohmann::json& dic)
{
    hideLoadingRow();
    if (status != 0)
        return;
    std::shared_ptr<UIImage> preview;
    // An index outside the marquee images leaves the preview null, and the room opens without one.
    if (starheadindex >= 0 && starheadindex < static_cast<int>(arrMarqueeImgView.size()))
        preview = arrMarqueeImgView[static_cast<size_t>(starheadindex)]->image();
    StarOpening::openShowRoom(hostController(), dic, preview);
}

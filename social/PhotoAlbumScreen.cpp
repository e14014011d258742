/*
 * Loads one user's photos page by page into a shared list and shows them as rows of thumbnails.
 * startAsyncRequestData takes a request from paging and posts it; pageArrived then judges the
 * reply by that request before it touches the list. The list object is made once and changed in
 * place, so a gallery opened from actionPhoto sees pages that arrive later. Subclasses supply the
 * cell, the gallery and the rule for an empty first page.
 */
#include "social/PhotoAlbumScreen.h"

#include "platform/net/Reachability.h"
#include "platform/ui/UITableView.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "social/PhotoRowCell.h"

using namespace lumora;

int PhotoAlbumScreen::pageSize() { return pageSizeFor(DeviceInfo::isIphone5Device()); }

void PhotoAlbumScreen::viewDidLoad()
{
    UniversalListViewController::viewDidLoad();
    auto self = std::static_pointer_cast<PhotoAlbumScreen>(shared_from_this());
    m_tableView->setDelegate(self);
    m_tableView->setDataSource(self);
    setTitleBarText(m_isOther ? "Ta的相册" : "我的相册");
}

void PhotoAlbumScreen::actionBack(UIButton*) { dismissViewControllerAnimated(true); }

void PhotoAlbumScreen::tell(const std::string& text) { LMProgressHUD::showMessage(text, *view(), {}); }

void PhotoAlbumScreen::startAsyncRequestData(bool fresh)
{
    // Without a network no request is begun, so paging stays where it was. No reply will come, so
    // both loading states of the table are ended here.
    if (!Reachability::isReachable()) {
        m_tableView->finishReloadingData();
        m_tableView->setRequestDataFinished();
        pageFailed("网络不可用，请检查！", m_arrPhotos->empty());
        return;
    }
    const ListPaging::Request request = paging.begin(fresh);
    auto self = std::static_pointer_cast<PhotoAlbumScreen>(shared_from_this());
    // The callback holds the screen alive until the reply, and a copy of the request tells it
    // which page was asked and whether it was fresh.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetPhotoList(m_userID, request.page, pageSize()),
        [self, request](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            self->pageArrived(request, reply, error);
        });
}

void PhotoAlbumScreen::pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                                   const std::optional<Error>& error)
{
    if (!m_tableView)
        return;
    // The table's loading states end even for a reply that is dropped just below.
    m_tableView->setRequestDataFinished();
    if (request.fresh)
        m_tableView->finishReloadingData();
    if (!paging.wanted(request))
        return;
    if (error) {
        pageFailed("网络连接超时！", m_arrPhotos->empty());
        return;
    }
    int count = 0;
    bool parsed = false;
    // The page is parsed into a list of its own, so that the shown photos stay untouched unless
    // records came. Moving it into *m_arrPhotos replaces the contents but keeps the shared object.
    if (request.fresh && keepsListOnEmptyFreshPage()) {
        PhotoRecords page;
        parsed = parsePhotosJSONStringToArray(reply.value_or(""), &page, &count, true);
        if (parsed && count > 0)
            *m_arrPhotos = std::move(page);
    } else {
        parsed = parsePhotosJSONStringToArray(reply.value_or(""), m_arrPhotos.get(), &count, request.fresh);
    }
    if (parsed && request.fresh && count == 0)
        paging.restartAt(1);
    // Judged by the list and not by count: an album that kept its photos after an empty page gets
    // no note.
    const std::string emptyText = m_arrPhotos->empty() ? (m_isOther ? "这家伙很懒，没上传照片！" : "你没有照片哦，上传Show吧！(^_^)") : "";
    if (!emptyText.empty())
        tell(emptyText);
    EmptyListNote::show(*m_tableView, emptyText);
    if (!parsed)
        return;
    if (count == 0) {
        m_tableView->reloadData(); // an own album emptied by a refresh shows no rows
        return;
    }
    // Reached only by a parsed page with records; after a failed or empty one paging does not
    // count the page as taken.
    paging.taken(request);
    m_tableView->reloadData();
    // A full page may have another after it: at a size of 18, 18 records set the footer and 17
    // remove it.
    if (count >= pageSize())
        setFooterView();
    else
        removeFooterView();
}

int PhotoAlbumScreen::hvTableViewNumberOfRowsInSection(UITableView*, int)
{
    // Rounds up so that a last, partly filled row counts: 7 photos give (7 + 2) / 3 = 3 rows, and
    // none give 0.
    return static_cast<int>((m_arrPhotos->size() + kColumns - 1) / kColumns);
}

std::shared_ptr<UITableViewCell> PhotoAlbumScreen::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PhotoRowCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = makeCell();
    return PhotoRowCell::makeWithCell(cell, *m_arrPhotos, indexPath.row,
                                      std::static_pointer_cast<PhotoAlbumScreen>(shared_from_this()));
}

void PhotoAlbumScreen::actionPhoto(UIButton* sender)
{
    auto* slot = dynamic_cast<PhotoSlotButton*>(sender);
    if (!slot)
        return;
    // The slot's placeholder carries the photo's index in the whole list, not in its row.
    const int index = slot->placeholder->tag();
    if (index < 0 || index >= static_cast<int>(m_arrPhotos->size()))
        return;
    auto gallery = makeGallery();
    gallery->setArrPhotos(m_arrPhotos);
    gallery->setIsOtherPhoto(m_isOther);
    gallery->setCurrentIndex(index);
    gallery->setStartingIndex(index);
    presentViewController(gallery, false);
}

int PhotoAlbumScreen::numberOfPhotosForPhotoGallery(PhotoGalleryScreen*) { return static_cast<int>(m_arrPhotos->size()); }

std::optional<std::string> PhotoAlbumScreen::recordText(unsigned index, const char* key) const
{
    if (index >= m_arrPhotos->size() || !(*m_arrPhotos)[index].is_object())
        return std::nullopt;
    return jsonText((*m_arrPhotos)[index], key);
}

std::optional<std::string> PhotoAlbumScreen::photoGalleryCaptionForPhotoAtIndex(PhotoGalleryScreen*, unsigned index)
{
    return recordText(index, "url");
}

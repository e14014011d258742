/*
 * Fetches the pages of the three lists and puts them into the tables. The tables ask through
 * hvTableViewStartAsyncRequestData, which leads to requestSongPage for the star's and the
 * requested songs and to connect for a search. An answer whose generation is no longer current is
 * dropped; otherwise the page request is ended and the page either goes to pageFailed or is added
 * and goes to showPageEnd. A list's page number rises only once a page has been taken, so a failed
 * page is asked for again under the same number.
 */
#include "gifts/VodSongPages.h"

#include "platform/net/ErrorTexts.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/ServiceMessage.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// The `data` object of a list reply, or nullptr.
const nlohmann::json* replyData(const std::optional<nlohmann::json>& reply)
{
    // The result points into `reply`, so the caller must keep the reply alive while using it.
    return reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
}

// What a song list says when its page failed: the service's refusal or the transport's failure in
// its own words, that the answer could not be read when it could not, else "网络连接超时！".
std::string pageFailure(const std::optional<Error>& error)
{
    if (error && ServiceReply::isResponseFail(*error))
        return unreadableReplyText();
    return serviceFailureText(error, "网络连接超时！");
}

} // namespace

void VodSongPages::hvTableViewStartAsyncRequestData(UITableView* tableView, bool fresh)
{
    if (isRequestedTable(tableView)) {
        if (fresh)
            curpageOfSecondView = 1;
        startAsyncRequestVodedSong(fresh);
        return;
    }
    if (isSearching) {
        // Only a fresh search raises the generation; a next page extends the same list and stays
        // under its number. For the other two lists requestSongPage does the raising.
        if (fresh) {
            curSearchPage = 1;
            ++m_songGeneration;
        }
        disconnect();
        connect(SongSearchConnection::searchURL(), searchBar->text());
        return;
    }
    // If the refresh fails, the number stays at 1, so the next request asks for page 1 again and
    // its answer replaces the old rows.
    if (fresh)
        curpageOfFirstView = 1;
    startAsyncRequestSongList(fresh);
}

void VodSongPages::endPageRequest(HVTableView& table, bool fresh)
{
    table.hideAivLoadingView();
    table.setRequestDataFinished();
    if (fresh)
        table.finishReloadingData();
}

void VodSongPages::pageFailed(HVTableView& table, bool fresh, const std::string& failure)
{
    // The rows decide first, not `fresh`: a refresh leaves the old songs in place until its answer
    // is taken, so a failed one usually still has rows to keep.
    if (hvTableViewNumberOfRowsInSection(table.m_tableView.get(), 0) == 0) {
        // Nothing to follow: a footer left in view would ask at every frame.
        removeFooterViewForHVTable(table);
        table.showFailureNote(failure, false);
    } else if (!fresh) {
        table.nextPageFailed(failure);
    } else if (auto host = m_host.lock()) {
        host->showSongMessage(failure);
    }
}

void VodSongPages::showPageEnd(HVTableView& table, size_t count)
{
    EmptyListNote::show(table, "");
    table.reloadData();
    // `count` is the size of this page, not of the list. A list of exactly 30 songs keeps its
    // footer after page 2, asks for page 3, gets 0 entries and only then loses the footer.
    if (count < size_t(kPageSize))
        removeFooterViewForHVTable(table);
    else
        setFooterViewForHVTable(table);
}

void VodSongPages::startAsyncRequestSongList(bool fresh) { requestSongPage(false, fresh); }

void VodSongPages::startAsyncRequestVodedSong(bool fresh) { requestSongPage(true, fresh); }

void VodSongPages::requestSongPage(bool requested, bool fresh)
{
    HVTableView& table = requested ? *hadVodSongTV : *vodSongListTV;
    if (!Reachability::isReachable()) {
        endPageRequest(table, true);
        return pageFailed(table, fresh, kNoNetwork);
    }
    // A reference, so the raise below reaches the member, while `asked` keeps a copy for the
    // answer. A refresh that raises it to 5 and the next page after it both carry 5; another
    // refresh makes it 6 and leaves them stale.
    uint64_t& generation = requested ? m_requestedGeneration : m_songGeneration;
    if (fresh)
        ++generation;
    const uint64_t asked = generation;
    const int page = requested ? curpageOfSecondView : curpageOfFirstView;
    // Weak, so that a request under way does not keep the pages alive.
    std::weak_ptr<VodSongPages> weak = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "",
        requested ? HttpRequestMethod::packageGetSongList(curStarInfo.userId, page, kPageSize)
                  : HttpRequestMethod::packageGetStarSongList(curStarInfo.userId, page, kPageSize),
        [weak, requested, asked, fresh](const std::optional<std::string>& text, const std::optional<Error>& error) {
            auto self = weak.lock();
            if (self && asked == (requested ? self->m_requestedGeneration : self->m_songGeneration))
                self->songPageArrived(requested, fresh, text, error);
        });
}

void VodSongPages::songPageArrived(bool requested, bool fresh, const std::optional<std::string>& text,
                                   const std::optional<Error>& error)
{
    HVTableView& table = requested ? *hadVodSongTV : *vodSongListTV;
    // Comes before the checks, so that each early return below leaves the table with its request
    // ended.
    endPageRequest(table, fresh);
    if (!text)
        return pageFailed(table, fresh, pageFailure(error));
    auto reply = jsonParse(*text);
    const nlohmann::json* data = replyData(reply);
    // Read before the list is checked, so a reply with `data` but no `list` still sets the price.
    if (data && !requested)
        vodSongPrice = float(jsonDouble(*data, "price"));
    if (!data || !jsonArray(*data, "list"))
        return pageFailed(table, fresh, unreadableReplyText());
    int& page = requested ? curpageOfSecondView : curpageOfFirstView;
    auto& songs = requested ? arrRecvSongs : arrSongs;
    // The old songs are cleared here and not when the refresh is asked for, so they stay visible
    // until their replacement has come.
    if (page == 1)
        songs.clear();
    ++page;
    auto entries = jsonObjects(*data, "list");
    for (const auto* entry : entries)
        songs.push_back(requested ? SongInfo::fromRequestedSong(*entry) : SongInfo::fromStarSong(*entry));
    // Tested after the append, so an empty page 2 behind 15 songs says nothing.
    if (!requested && songs.empty())
        if (auto host = m_host.lock())
            host->showSongMessage("主播还没有设置歌单.....");
    showPageEnd(table, entries.size());
}

void VodSongPages::clearRequestedSongs()
{
    // A page still on its way belongs to the visit that ended; its request ends here.
    ++m_requestedGeneration;
    // The raised generation makes a late answer drop out before it reaches songPageArrived, so the
    // loading row and running mark must be cleared here or they would stay.
    endPageRequest(*hadVodSongTV, true);
    arrRecvSongs.clear();
    EmptyListNote::show(*hadVodSongTV, "");
    hadVodSongTV->reloadData();
}

void VodSongPages::setFooterViewForHVTable(HVTableView& table)
{
    auto& footer = &table == hadVodSongTV.get() ? m_requestedFooter : m_songFooter;
    // A footer still in a view is used again; one that has left its view is replaced.
    if (!footer || !footer->superview())
        footer = std::make_shared<LMRefreshListLoadingView>(CGRectMake(0, 0, table.frame().size.width, 30));
    table.setFooterView(footer);
}

void VodSongPages::removeFooterViewForHVTable(HVTableView& table)
{
    auto& footer = &table == hadVodSongTV.get() ? m_requestedFooter : m_songFooter;
    if (footer)
        footer->removeFromSuperview();
    // `footer` refers to the member, so this makes the next setFooterViewForHVTable build a new
    // one.
    footer.reset();
    table.setFooterView(nullptr);
}

void VodSongPages::connect(const std::string& baseURL, const std::string& keyword)
{
    // Taken as it stands, not raised: callers starting a new list must raise it before calling.
    const uint64_t generation = m_songGeneration;
    std::weak_ptr<VodSongPages> weak = self();
    m_search.connect(baseURL, keyword.empty() ? std::nullopt : std::optional(keyword), curSearchPage,
                     [weak, generation](const std::optional<std::vector<uint8_t>>& body,
                                        const std::optional<Error>& error) {
                         if (auto self = weak.lock())
                             self->searchFinished(generation, body, error);
                     });
}

void VodSongPages::searchFinished(uint64_t generation, const std::optional<std::vector<uint8_t>>& body,
                                  const std::optional<Error>& error)
{
    // The second test covers an answer that comes after the text was emptied, when page 1 shows
    // the star's songs again.
    if (generation != m_songGeneration || !isSearching)
        return;
    // The connection hands back no such flag, so the page number tells a first page from a next
    // one.
    const bool fresh = curSearchPage == 1;
    const bool taken = body && handleResponseData(*body);
    if (auto host = m_host.lock())
        host->hostLoadingRow().hideAivLoadingView();
    // A failed search ends its page request too, so that scrolling may ask again.
    endPageRequest(*vodSongListTV, true);
    if (!taken)
        pageFailed(*vodSongListTV, fresh, body ? unreadableReplyText() : pageFailure(error));
}

bool VodSongPages::handleResponseData(const std::vector<uint8_t>& data)
{
    auto hits = SongSearchConnection::parseSearchPage(data);
    if (!hits)
        return false;
    if (curSearchPage == 1)
        arrSearch.clear();
    ++curSearchPage;
    arrSearch.insert(arrSearch.end(), hits->begin(), hits->end());
    showPageEnd(*vodSongListTV, hits->size());
    // Must follow showPageEnd, which clears the note over the list and would wipe this one. An
    // empty later page leaves earlier hits in arrSearch and says nothing.
    if (arrSearch.empty()) {
        if (auto host = m_host.lock())
            host->showSongMessage(kNoSongFound);
        EmptyListNote::show(*vodSongListTV, kNoSongFound);
    }
    return true;
}

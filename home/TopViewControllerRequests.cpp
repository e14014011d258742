// The rankings' requests and replies.
#include "home/TopViewController.h"

#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "shell/ui/ServiceMessage.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// Period 0 takes the day request, 1 the week, 2 the month and any other value the Super one. Every
// kind but KindStar gets the richer requests, so the caller has to deal with gifts first.
HttpRequestMethod::Parameters periodRequest(int kind, int period)
{
    using M = HttpRequestMethod;
    if (kind == TopViewController::KindStar)
        return period == 0 ? M::packageGetDayOfStar() : period == 1 ? M::packageGetWeekOfStar()
             : period == 2 ? M::packageGetMonthOfStar() : M::packageGetSuperOfStar();
    return period == 0 ? M::packageGetDayOfRicher() : period == 1 ? M::packageGetWeekOfRicher()
         : period == 2 ? M::packageGetMonthOfRicher() : M::packageGetSuperOfRicher();
}

// Elements that are not objects are skipped; answers how many rows were added.
template <class Info>
int appendModels(std::vector<std::shared_ptr<Info>>& models, const nlohmann::json& data)
{
    int added = 0;
    for (const auto& element : data)
        if (element.is_object()) {
            models.push_back(std::make_shared<Info>(Info::fromJson(element)));
            ++added;
        }
    return added;
}

} // namespace

// Asks for the ranking now selected and stamps the request with a generation number that
// applyReply compares later. A fresh load sets the kind's page back to 1; otherwise gifts continue
// at giftPage.
void TopViewController::startAsyncRequestData(bool fresh)
{
    if (firtIn) {
        firtIn = false;
        m_tableView->showAivLoadingView();
    }
    // This branch leaves before nextGeneration, so a request already under way keeps its number
    // and its reply is still applied.
    if (!Reachability::isReachable()) {
        // Nothing is asked, and no further page until a fresh load: the footer goes.
        m_tableView->finishReloadingData();
        m_tableView->hideAivLoadingView();
        setFooter(curSelItemIndex, nullptr);
        rowsFailed("网络不可用，请检查！");
        return finishRequest();
    }
    const int kind = curSelItemIndex;
    if (fresh)
        page(kind) = 1;
    // Kind and period are fixed here, so a switch to another ranking before the reply comes cannot
    // change which list the reply fills.
    const Asked asked{kind, periodOf(kind), fresh, nextGeneration(kind)};
    const auto para = kind == KindGift
                          ? (asked.period == 1 ? HttpRequestMethod::packageGetLastWeekCharts(giftPage, kGiftPageSize)
                                               : HttpRequestMethod::packageGetCurWeekCharts(giftPage, kGiftPageSize))
                          : periodRequest(kind, asked.period);
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", para,
        [screen = self(), asked](const std::optional<std::string>& text, const std::optional<Error>& error) {
            screen->applyReply(asked, text, error);
        });
}

void TopViewController::applyReply(const Asked& asked, const std::optional<std::string>& text,
                                   const std::optional<Error>& error)
{
    // A reply overtaken by a newer request, a reset or another period of its kind is dropped:
    // the newer request finishes the table's loading.
    if (asked.generation != m_generation[asked.kind])
        return;
    m_tableView->finishReloadingData();
    m_tableView->hideAivLoadingView();
    if (error)
        return requestFailed(asked.kind, asked.fresh, serviceFailureText(error, "网络连接超时！"));
    // A body that does not parse, or has no array under "data", ends the loading without a message
    // and leaves the rows as they are.
    const auto reply = jsonParse(text.value_or(""));
    const nlohmann::json* data = reply ? jsonArray(*reply, "data") : nullptr;
    if (!data)
        return finishRequest();
    const int kind = asked.kind;
    const bool shown = kind == curSelItemIndex;
    // An empty array leaves the rows already loaded in place. For gifts it also means there is no
    // further page, so the footer goes.
    if (data->empty()) {
        if (kind == KindGift)
            setFooter(kind, nullptr);
        return finishRequest();
    }
    // A star or richer reply replaces its whole list. Gifts come in pages, so only a fresh load
    // empties theirs and later pages are added below.
    if (kind == KindStar) {
        arrTopStar.clear();
        topStarCount = appendModels(arrTopStar, *data);
        starPage = 1;
    } else if (kind == KindRich) {
        arrTopRicher.clear();
        topRicherCount = appendModels(arrTopRicher, *data);
        richerPage = 1;
    } else {
        if (asked.fresh) {
            arrTopGift.clear();
            topGiftCount = 0;
        }
        topGiftCount += appendModels(arrTopGift, *data);
        // The page moves on only after its rows are in, so a failed page is asked for again under
        // the same number.
        ++giftPage;
    }
    m_loadedPeriod[kind] = asked.period;
    if (shown)
        EmptyListNote::show(*m_tableView, "");
    else if (kind != KindGift || asked.fresh)
        m_kept[kind].offset = CGPointMake(0, 0); // new rows open at their top
    m_tableView->reloadData();
    // The array's size is compared, not the number of rows added, so a full page with a skipped
    // element still leads to the next one.
    if (kind == KindGift)
        setFooter(kind, data->size() < size_t(kGiftPageSize) ? nullptr : newLoadingFooter());
    finishRequest();
}

// Every reply that applyReply accepts ends here, with rows, without them or with an error; a
// dropped reply does not.
void TopViewController::finishRequest()
{
    m_tableView->setRequestDataFinished();
}

// A failed further page reports in its footer, below the rows already loaded. A failure of a
// ranking no longer selected only shows the passing message, because the table then belongs to
// another list.
void TopViewController::requestFailed(int kind, bool fresh, const std::string& failure)
{
    if (!fresh && rowCount(kind) > 0) {
        if (auto footer = loadingFooter(kind))
            footer->showFailed(failure);
    } else if (kind != curSelItemIndex) {
        LMProgressHUD::replaceMessage(failure, *view(), 0.0, {});
    } else {
        rowsFailed(failure);
    }
    finishRequest();
}

// Rows already loaded stay, and the failure note with its retry appears only over an empty list.
// The callers end the request themselves with finishRequest.
void TopViewController::rowsFailed(const std::string& text)
{
    LMProgressHUD::replaceMessage(text, *view(), 0.0, {});
    if (rowCount(curSelItemIndex) > 0)
        return;
    m_tableView->setFooterView(nullptr);
    // The retry holds the screen weakly, so the note does not keep it alive and a tap after the
    // screen is gone does nothing.
    std::weak_ptr<TopViewController> weakScreen = self();
    EmptyListNote::showFailure(*m_tableView, text, [weakScreen] {
        if (auto screen = weakScreen.lock()) {
            screen->resetTableView();
            screen->startAsyncRequestData(true);
        }
    });
}

// The banner of featured items and the push bar above the home list's grid.
#include "home/LumoraListView.h"

#include "home/HomePanels.h"
#include "home/PushPayload.h"
#include "home/SidewaysPager.h"
#include "home/StarOpening.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/AccountScreens.h"
#include "shell/ui/InAppBrowser.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace lumora;
using json = nlohmann::json;

namespace {

constexpr CGFloat kBannerHeight = 130;
constexpr const char* kSelectedDot = "VARuz_ADA_Vavazu.bundle/selbannermark.png";
constexpr const char* kDot = "VARuz_ADA_Vavazu.bundle/unselbannermark.png";

// Gives the notice kept in the user defaults, or nothing if there is none or it isn't a JSON
// object. Its callers can therefore look up keys without checking the shape again.
std::optional<json> storedNotice()
{
    auto notice = UserDefaults::standardUserDefaults().objectForKey(kIOSLatestMessage);
    if (!notice || !notice->is_object())
        return std::nullopt;
    return notice;
}

} // namespace

// Sets up the header above the grid: the sideways pager and, if a notice is stored, the push bar
// over it. It must run before the other banner methods have anything to work on, as they use
// m_containerView and m_scrollView.
void LumoraListView::buildBannerHeader()
{
    const CGFloat width = m_quiltView->frame().size.width;
    m_containerView = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    m_containerView->setBackgroundColor(UIColor::clearColor());
    // Pages sideways; a pull that starts on it pulls the list.
    m_scrollView = std::make_shared<SidewaysPager>(CGRectMake(0, 6, width, kBannerHeight));
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(self());
    // Hidden until it has items: an empty banner would take the finger that pulls the list down.
    m_scrollView->setHidden(true);
    m_containerView->addSubview(m_scrollView);
    // A notice stored before the list was built gets its bar right away, without waiting for a
    // notification.
    if (auto notice = storedNotice()) {
        buildPushView(*notice);
        m_containerView->addSubview(iosPushView);
        setHeaderHeight(true);
    }
    // Handed over only after the height is settled, so the grid receives the header with or
    // without the bar's extra room.
    m_quiltView->setHeaderView(m_containerView);
    NotificationCenter::defaultCenter().addObserver(
        self(), std::function<void(LumoraListView&, const Notification&)>(
                    [](LumoraListView& list, const Notification&) { list.dealWithPushMessage(); }),
        kReceiveIOSPushMessage);
}

// Switches the header between its two layouts. Without the bar the banner sits at y 6, with it at
// 27, which is lower by the bar's 21 points. The bar itself is neither added nor removed here.
void LumoraListView::setHeaderHeight(bool withPushBar)
{
    const CGFloat width = m_quiltView->frame().size.width;
    m_containerView->setFrame(CGRectMake(0, 0, width, withPushBar ? kHeaderWithPushHeight : kHeaderHeight));
    m_scrollView->setFrame(CGRectMake(0, withPushBar ? 27 : 6, width, kBannerHeight));
    // The dots hang from the container's lower edge, not from the pager, so a new height means a
    // new y for each of them; x stays.
    for (const auto& dot : arrMarqueeProgressImgView) {
        CGRect frame = dot->frame();
        frame.origin.y = std::floor(m_containerView->frame().size.height - 10);
        dot->setFrame(frame);
    }
}

// Replaces iosPushView with a new bar but doesn't touch the view tree: the caller removes the old
// bar first and adds the new one afterwards.
void LumoraListView::buildPushView(const json& payload)
{
    const CGFloat width = m_quiltView->frame().size.width - 14;
    iosPushView = std::make_shared<UIView>(CGRectMake(7, 3, width, 21));
    iosPushView->layer().setCornerRadius(5);
    iosPushView->setBackgroundColor(UIColor::rgb255(244, 213, 181));
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &LumoraListView::pushViewTap);
    iosPushView->addGestureRecognizer(tap);
    auto label = std::make_shared<UILabel>(CGRectMake(11.5, 0, width - 30, 21));
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::rgb255(83, 68, 55));
    label->setText(PushPayload::alertText(payload));
    iosPushView->addSubview(label);
    // The button is 30 high on a bar of 21, so it starts at (21 - 30) / 2 = -4.5 to be centred,
    // with a touch area taller than the bar.
    auto close = std::make_shared<UIButton>(CGRectMake(width - 30, -4.5, 30, 30));
    close->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_push_closebtnn.png"),
                              UIControlStateNormal);
    close->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_push_closebtnp.png"),
                              UIControlStateHighlighted);
    close->addTarget(self(), &LumoraListView::actionClosePushMsg, UIControlEventTouchUpInside);
    iosPushView->addSubview(close);
}

// Works from the stored notice, not from the notification's content, so the notice must be in the
// user defaults before the notification is posted.
void LumoraListView::dealWithPushMessage()
{
    auto notice = storedNotice();
    if (!notice || !m_containerView)
        return;
    // Has to precede buildPushView, which overwrites the pointer; the old bar would otherwise stay
    // on screen beneath the new one.
    if (iosPushView)
        iosPushView->removeFromSuperview();
    buildPushView(*notice);
    m_containerView->addSubview(iosPushView);
    setHeaderHeight(true);
    // The header has a new height now, so it is given to the grid again and the grid reloaded.
    m_quiltView->setHeaderView(m_containerView);
    m_quiltView->reloadData();
}

void LumoraListView::actionClosePushMsg(UIButton*)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // The stored copy goes too, or buildBannerHeader and dealWithPushMessage would bring the
    // closed bar back.
    defaults.removeObjectForKey(kIOSLatestMessage);
    defaults.synchronize();
    if (iosPushView)
        iosPushView->removeFromSuperview();
    iosPushView.reset();
    // Undoes the layout for the bar: the banner and its dots move up again.
    setHeaderHeight(false);
    m_quiltView->setHeaderView(m_containerView);
    m_quiltView->reloadData();
}

void LumoraListView::pushViewTap(UIGestureRecognizer*)
{
    // Read again at the tap, so the tap follows the notice stored now. Only type 1 leads anywhere,
    // and only with a room number other than 0.
    auto notice = storedNotice();
    if (!notice || jsonInt(*notice, "msgType") != 1)
        return;
    const int room = jsonInt(*notice, "dataId");
    if (room == 0)
        return;
    const std::string roomId = std::to_string(room), starId = std::to_string(jsonInt(*notice, "starId"));
    // An ordinary room opens directly; an interview room goes through askPlayStatus first.
    if (!jsonBool(*notice, "isInterViewRoom")) {
        StarInfo star;
        star.userId = starId;
        star.roomId = roomId;
        StarOpening::openLiveRoom(hostController(), star);
        return;
    }
    askPlayStatus(starId, roomId);
}

// Starts a load in two steps: first the banner, then, from its reply, the star list. The second
// step follows whether the first worked or not, so a failed banner doesn't keep the list from
// loading.
void LumoraListView::startAsynRequestBanner()
{
    if (!prepareRequest())
        return;
    // Forgets the failure of an earlier load, so that only one from this request can be left over.
    m_untoldBannerFailure.clear();
    auto list = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetIndexInfo(),
        [list](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error) {
                // Only noted here, not shown; the star list is still to come.
                list->m_untoldBannerFailure = HomePanels::kTimeoutText;
            } else {
                // With exceptions switched off, text that isn't JSON gives a discarded value
                // instead of throwing inside the callback.
                list->applyBannerReply(json::parse(text.value_or(""), nullptr, false));
            }
            list->startAsynRequestStarList();
        });
}

void LumoraListView::applyBannerReply(const json& reply)
{
    const json* data = jsonObject(reply, "data");
    const json* focuses = data ? jsonArray(*data, "focuses") : nullptr;
    // Without a focuses array the banner shown so far stays, with its timer still running; an
    // empty array, in contrast, goes on and clears it.
    if (!focuses || !m_scrollView)
        return;
    marqueeImgCount = 0;
    // The old timer stops before the pages go, so that it can't page through a banner being
    // replaced; addBannerInScrollView starts another if needed.
    if (timer)
        timer->invalidate();
    timer.reset();
    // The views leave the screen before the lists are cleared, since these lists are how the old
    // pages and dots are found.
    for (const auto& views : {arrMarqueeImgView, arrMarqueeProgressImgView})
        for (const auto& view : views)
            view->removeFromSuperview();
    arrBanner.clear();
    arrMarqueeImgView.clear();
    arrMarqueeProgressImgView.clear();
    for (const auto& item : *focuses)
        arrBanner.push_back(BannerInfo::fromJSON(item));
    addBannerInScrollView();
}

// Makes one page per entry of arrBanner and, from two entries on, the dots and the timer. It only
// adds, so the earlier views and timer must be gone already, as applyBannerReply ensures.
void LumoraListView::addBannerInScrollView()
{
    const CGFloat w = m_scrollView->frame().size.width, h = m_scrollView->frame().size.height;
    const int n = static_cast<int>(arrBanner.size());
    marqueeImgCount = n;
    m_scrollView->setHidden(n == 0);
    for (int i = 0; i < n; ++i) {
        // Each page is as wide as the pager, with the picture 6 points in from both sides. At a
        // width of 320 the second picture starts at 326 and is 308 wide.
        auto imageView = std::make_shared<UIImageView>(CGRectMake(i * w + 6, 0, w - 12, h));
        imageView->layer().setBorderColor(UIColor::whiteColor());
        imageView->layer().setBorderWidth(1);
        imageView->layer().setCornerRadius(5);
        imageView->setClipsToBounds(true);
        imageView->setUserInteractionEnabled(true);
        auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
        // In the picture's own coordinates, hence half of w - 12 and not of w.
        spinner->setCenter(CGPointMake((w - 12) / 2, h / 2));
        spinner->startAnimating();
        imageView->addSubview(spinner);
        const std::string& image = arrBanner[static_cast<size_t>(i)].image;
        if (!image.empty()) {
            // Held weakly, because the download may finish after the page has been replaced. The
            // callback ignores its result, so the spinner goes after a failure as well.
            std::weak_ptr<UIActivityIndicatorView> loading = spinner;
            UIImageViewWebCache::setImageWithURL(
                *imageView, ClientConfig::imageHost() + image, nullptr,
                [loading](std::shared_ptr<UIImage>, const std::optional<Error>&, ImageCacheType) {
                    if (auto shown = loading.lock())
                        shown->removeFromSuperview();
                });
        }
        // The tag carries the item's index to bannerTapped, which takes kBannerTagBase off again;
        // both must use the same base.
        imageView->setTag(kBannerTagBase + i);
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(self(), &LumoraListView::bannerTapped);
        imageView->addGestureRecognizer(tap);
        arrMarqueeImgView.push_back(imageView);
        m_scrollView->addSubview(imageView);
    }
    curSelMarqueeIndex = 0;
    // A single item needs no dots or timer, and a content size of one page leaves nothing to
    // scroll to.
    if (n < 2) {
        m_scrollView->setContentSize(m_scrollView->frame().size);
        return;
    }
    for (int i = 0; i < n; ++i) {
        auto dot = std::make_shared<UIImageView>(UIImage::imageNamed(i == 0 ? kSelectedDot : kDot));
        // Lines the dots up from the right, 12 points apart. Three dots stand at 271, 283 and 295;
        // the last is at 295 for any number.
        dot->setFrame(CGRectMake(307 - 12 * n + 12 * i, std::floor(m_containerView->frame().size.height - 10), 5, 5));
        arrMarqueeProgressImgView.push_back(dot);
        m_containerView->addSubview(dot);
    }
    m_scrollView->setContentSize(CGSizeMake(n * w, h));
    // The waiting time counts from now, so the first page gets its full turn.
    preStart = Clock::now();
    // A weak pointer, because the timer repeats and the list owns it: a strong one would keep the
    // list alive. The common mode lets it tick while a finger is scrolling.
    std::weak_ptr<LumoraListView> weakList = self();
    timer = Timer::scheduled(
        seconds(kMarqueeSeconds), true,
        [weakList](Timer&) {
            if (auto list = weakList.lock())
                list->updateMarquee();
        },
        RunLoopMode::Common);
}

// Moves the banner one page on and turns round at the ends instead of jumping back to the start.
// Three items run 0, 1, 2, 1, 0, 1. It only scrolls; the dots are changed in trackBannerPage.
void LumoraListView::updateMarquee()
{
    // Skips a tick that falls too soon after the last page change, so a page just swiped to isn't
    // pulled away.
    if (Clock::now() - preStart < seconds(kMarqueeSkipSeconds) || marqueeImgCount < 1)
        return;
    curSelMarqueeIndex += isLeftMove ? -1 : 1;
    if (curSelMarqueeIndex >= marqueeImgCount) {
        // Stepping past the end lands on the page before the last: of three items, index 3 becomes
        // 1. With two it becomes 0.
        curSelMarqueeIndex = marqueeImgCount - 2;
        isLeftMove = true;
    } else if (curSelMarqueeIndex < 0) {
        // The same at the front: -1 becomes 1. A new banner that starts at 0 while isLeftMove is
        // still true also goes on to page 1 this way.
        curSelMarqueeIndex = 1;
        isLeftMove = false;
    }
    m_scrollView->setContentOffset(CGPointMake(curSelMarqueeIndex * m_scrollView->frame().size.width, 0), true);
}

void LumoraListView::trackBannerPage(UIScrollView* scrollView)
{
    const CGFloat w = scrollView->frame().size.width;
    // Rounds to the nearest page, changing over at half a width. At a width of 320, offset 150
    // gives page 0 and offset 170 gives page 1.
    const int p = static_cast<int>(std::floor((scrollView->contentOffset().x - w / 2) / w)) + 1;
    // Pulling beyond either end can give -1 or marqueeImgCount, which have no dot and are ignored,
    // as is a page already current.
    if (p == curSelMarqueeIndex || p < 0 || p > marqueeImgCount - 1 || marqueeImgCount < 2)
        return;
    // A page change restarts the waiting time that updateMarquee checks.
    preStart = Clock::now();
    for (size_t i = 0; i < arrMarqueeProgressImgView.size(); ++i)
        arrMarqueeProgressImgView[i]->setImage(UIImage::imageNamed(static_cast<int>(i) == p ? kSelectedDot : kDot));
    curSelMarqueeIndex = p;
}

// Opens what the tapped item stands for, with the first match deciding: a web page for type 2,
// then an interview room, then a live room, and otherwise the user's page.
void LumoraListView::bannerTapped(UIGestureRecognizer* recognizer)
{
    if (!recognizer->view())
        return;
    const int i = recognizer->view()->tag() - kBannerTagBase;
    // Guards the lookup against a tag outside the present items, since arrBanner is refilled with
    // each reply.
    if (i < 0 || i >= static_cast<int>(arrBanner.size()))
        return;
    const BannerInfo& banner = arrBanner[static_cast<size_t>(i)];
    UIViewController* host = hostController();
    if (jsonInt(json(banner.type)) == 2) {
        auto browser = InAppBrowser::make(banner.url);
        // Pushing needs a host inside a navigation controller and a browser that could be made; if
        // one is missing, the tap does nothing.
        if (host && browser && host->navigationController())
            host->navigationController()->pushViewController(browser, true);
    } else if (banner.isInterviewRoom) {
        starheadindex = i;
        askPlayStatus(banner.userId, banner.interviewRoomId);
    } else if (jsonInt(json(banner.roomId)) != 0) {
        StarInfo star;
        star.userId = banner.userId;
        star.roomId = banner.roomId;
        StarOpening::openLiveRoom(host, star);
    } else if (host) {
        // The page may be null, and is presented only if there is one.
        if (auto page = AccountScreens::userPage(banner.userId))
            host->presentViewController(page, false);
    }
}

/*
 * Loads and lays out the week's ranking page in two requests, one after the other. The first reply
 * brings the note and then starts the second request, whose rows become either the grid of tiles
 * or the invitation. The note label's frame links the two steps: showTextViewWithStr sets its
 * height, and both the grid and the invitation are placed below it through noteBottom. Text and
 * grid are laid out in blocks posted to the main run loop.
 */
#include "home/WeekRankViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/GiftInvitation.h"
#include "shell/ui/replace.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace lumora;

namespace {

// A step of 72 is the tile's height of 60 plus a gap of 12.
constexpr CGFloat kTileWidth = 140, kTileHeight = 60, kTileStep = 72, kRowAllowance = 80;
constexpr unsigned kFollowsTheView = UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin |
                                     UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

} // namespace

void WeekRankViewController::viewDidLoad()
{
    MyListViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::rgb255(233, 227, 218));
    setTitleBarText("周星排名");
    setupView();
}

void WeekRankViewController::setupView()
{
    const CGRect b = view()->bounds();
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 45, b.size.width, b.size.height));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(true);
    m_scrollView->setPagingEnabled(false);
    m_scrollView->setAutoresizingMask(kFollowsTheView);

    // The height of 5 is only a start: showTextViewWithStr replaces it with the measured one, and
    // without a note it stays and still counts in noteBottom.
    m_textView = std::make_shared<UILabel>(CGRectMake(2, 1, b.size.width - 4, 5));
    m_textView->setBackgroundColor(UIColor::rgb255(243, 255, 235));
    m_textView->setTextColor(UIColor::rgb255(84, 69, 55));
    m_textView->setFont(UIFont::systemFontOfSize(13));
    m_textView->setNumberOfLines(0);
    m_textView->setLineBreakMode(NSLineBreakByCharWrapping);
    m_scrollView->addSubview(m_textView);
    view()->addSubview(m_scrollView);
    // Hidden until there is a note or a grid to show. With neither it stays hidden, and the
    // invitation goes straight into the page's own view.
    m_scrollView->setHidden(true);
}

void WeekRankViewController::viewWillAppear(bool animated)
{
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // The flag is set by a first reply without an error, so after a failed or offline attempt the
    // next appearance asks again.
    if (!isRquestData) {
        showAivLoadingView();
        startAsyncRequestData();
    }
    MyListViewController::viewWillAppear(animated);
}

// The status bar is visible only while this page shows: viewWillAppear brings it up and this hides
// it again.
void WeekRankViewController::viewWillDisappear(bool animated)
{
    MyListViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

void WeekRankViewController::leftDrawerButtonPress(UIButton*)
{
    dismissViewControllerAnimated(true);
}

void WeekRankViewController::handleTapGestureRecongnizer()
{
    dismissToGiftShop(*this);
}

// An error without a description of its own is reported as a connection timeout.
void WeekRankViewController::showFailure(const Error& error)
{
    const std::string description = error.description();
    showMessage(description.empty() ? "网络连接超时！" : description);
}

void WeekRankViewController::startAsyncRequestData()
{
    if (!Reachability::isReachable()) {
        hideAivLoadingView();
        showMessage("网络不可用，请检查！");
        return;
    }
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserTotalInfo(sId, 0),
        [page = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // This comes before the error check, so the loading view goes away on failure as well.
            page->hideAivLoadingView();
            if (error)
                return page->showFailure(*error);
            page->isRquestData = true;
            const auto reply = jsonParse(text.value_or(""));
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            // Only a text is a note: a number or anything else counts as none.
            const auto note = data ? data->find("weekGiftChartStringCur") : nlohmann::json::const_iterator();
            // data has to be tested first, because without it note is a default iterator that must
            // not be compared or read. The posted block takes its own copy of the text, as the
            // parsed reply ends with this callback.
            if (data && note != data->end() && note->is_string() && !note->get<std::string>().empty())
                RunLoop::main().post([page, text = note->get<std::string>()] { page->showTextViewWithStr(text); });
            else
                page->m_textView->removeFromSuperview(); // its frame still places the grid
            // The places are asked for whether or not there was a note. A note has been posted by
            // now, ahead of the grid that the second reply posts.
            page->startRequestRankList();
        });
}

void WeekRankViewController::startRequestRankList()
{
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserGiftRank(sId, 1, kMostPlaces),
        [page = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error)
                return page->showFailure(*error);
            page->isRquestData = true;
            const auto reply = jsonParse(text.value_or(""));
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            // A missing "data" object and an empty list end the same way, with no places and so
            // the invitation.
            page->m_dataList.clear();
            if (data)
                for (const nlohmann::json* row : jsonObjects(*data, "list"))
                    page->m_dataList.push_back({jsonTextOr(*row, "giftImg"), jsonInt(*row, "rank")});
            if (page->m_dataList.empty())
                return page->showInvitation();
            RunLoop::main().post([page] { page->layoutGiftRankView(); });
        });
}

// Fits the label to the note: the width stays, the height is measured and rounded down. The font
// here must match the one set in setupView, or the height would not suit the drawn text.
void WeekRankViewController::showTextViewWithStr(const std::string& note)
{
    m_scrollView->setHidden(false);
    const std::string text = replace::replaceSpaceWithBR(replace::trimmedWhitespaceAndNewlineString(note));
    CGRect frame = m_textView->frame();
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(13);
    style.constraint = CGSizeMake(frame.size.width, 2000);
    frame.size.height = std::floor(TextLayout::measure(text, style).height);
    m_textView->setFrame(frame);
    m_textView->setText(text);
}

// Without a note this is 1 + 5 = 6; with one 40 points high it is 41. It also works once the label
// has left the scroll view, since the frame remains.
CGFloat WeekRankViewController::noteBottom() const
{
    const CGRect frame = m_textView->frame();
    return frame.origin.y + frame.size.height;
}

// Two columns of tiles with equal gaps left, between and right; rows step 72 points while the
// content counts 80 a row.
void WeekRankViewController::layoutGiftRankView()
{
    m_scrollView->setHidden(false);
    const CGFloat width = view()->bounds().size.width, bottom = noteBottom();
    const size_t n = m_dataList.size();
    // Dividing by 2.0 gives an odd last tile a row of its own: 5 tiles make 3 rows, so 240 points
    // are added to bottom + 24.
    m_scrollView->setContentSize(CGSizeMake(width, bottom + 24 + std::ceil(n / 2.0) * kRowAllowance));
    // At a width of 320 the gap is 40 / 3, about 13.3, and the second column starts at about
    // 166.7. Tile 3 then falls in the second column of the second row, at bottom + 84.
    const CGFloat gap = (width - 2 * kTileWidth) / 3;
    for (size_t i = 0; i < n; ++i) {
        auto tile = std::make_shared<GiftRankView>(CGRectMake(gap + (gap + kTileWidth) * (i % 2),
                                                              bottom + kTileStep * (i / 2) + 12, kTileWidth, kTileHeight));
        m_scrollView->addSubview(tile);
        tile->setUpWithGiftInfo(m_dataList[i]);
    }
}

// noteBottom counts from the scroll view's top, which lies 45 down the page, so adding 55 leaves
// 10 points between note and invitation.
void WeekRankViewController::showInvitation()
{
    const CGFloat width = view()->bounds().size.width;
    // 60 points high rather than 50: two lines of our 18-point font need 52.
    m_invitation = makeGiftInvitation(CGRectMake(0, noteBottom() + 55, width, 60),
                                      "主播还没有礼物排名哦！\n就缺您的支持，Come on ...");
    m_invitation->setNumberOfLines(0);
    m_invitation->setLineBreakMode(NSLineBreakByCharWrapping);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &WeekRankViewController::handleTapGestureRecongnizer);
    m_invitation->addGestureRecognizer(tap);
    view()->addSubview(m_invitation);
}

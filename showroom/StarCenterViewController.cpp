/*
 * Shows a programme list under a header with the current programme's cover, title, start time,
 * state tag and notice bell. A fresh list request ends in the first-page callback, which stores
 * the server time and the subscription, then fills the header from the reply's interview record.
 * That record also decides whether a countdown runs; when it ends, it asks for the first page
 * again. A tap on the cover first asks the server for the programme's latest state, then opens the
 * live screen or the detail screen, while a tap on a row opens the detail screen directly. One
 * flag, set when the detail screen is presented, lets the appear and disappear methods keep the
 * header and its countdown as they were.
 */
#include "showroom/StarCenterViewController.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/StarInfo.h"
#include "showroom/LivingStarCell.h"
#include "showroom/ProgrammeRecord.h"
#include "showroom/QivLivingStarViewController.h"
#include "showroom/StarReviewViewController.h"

#include <cstdio>

using namespace lumora;

namespace {

constexpr CGFloat kHeaderHeight = 218, kCoverHeight = 180;
constexpr int kPlayingFrames = 19;
// Seconds for one pass through all the frames: 1.4 / 19 is about 0.074 s a frame.
constexpr double kPlayingCycle = 1.4;

std::shared_ptr<UILabel> label(const CGRect& frame, CGFloat size, UIColor colour)
{
    auto made = std::make_shared<UILabel>(frame);
    made->setFont(UIFont::systemFontOfSize(size));
    made->setTextColor(colour);
    made->setTextAlignment(NSTextAlignmentCenter);
    made->setBackgroundColor(UIColor::clearColor());
    return made;
}

// showTime counts seconds, not milliseconds, since the epoch. The text has no year: a start on 5
// July at 20:30 reads 07月05号20:30.
std::string startTimeText(int64_t showTime)
{
    return formatDate(std::chrono::system_clock::time_point(std::chrono::seconds(showTime)), "MM月dd号HH:mm");
}

} // namespace

StarCenterViewController::~StarCenterViewController()
{
    // The observer added in viewDidLoad captures a raw this, so it must be gone before the object
    // is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Works only while a shared_ptr owns the screen, so it can't be called from the constructor or the
// destructor.
std::shared_ptr<StarCenterViewController> StarCenterViewController::self()
{
    return std::static_pointer_cast<StarCenterViewController>(shared_from_this());
}

void StarCenterViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("琪薇坊");
    // The screen owns the bell and the list, and they hold these handlers. A strong pointer here
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<StarCenterViewController> weak = self();
    m_bell = std::make_shared<ProgrammeBell>(
        ProgrammeBell::Handlers{
            [weak](bool busy) {
                if (auto screen = weak.lock())
                    busy ? screen->m_notiActivityView->startAnimating() : screen->m_notiActivityView->stopAnimating();
            },
            [weak](bool subscribed, int showId) {
                // The header may have moved on to another programme while the request was under
                // way; an answer for the old showId must not change the new one's bell.
                if (auto screen = weak.lock(); screen && showId == screen->m_interViewShowId)
                    screen->showBell(subscribed);
            },
            [weak](const std::string& text) {
                if (auto screen = weak.lock())
                    screen->showMessage(text);
            }},
        false);

    m_list = std::make_shared<ProgrammeList>([weak](const nlohmann::json& reply, const nlohmann::json& data) {
        if (auto screen = weak.lock())
            screen->firstPageArrived(reply, data);
    });
    const CGRect screen = UIScreen::mainScreen().bounds();
    m_tableView = HVTableView::initWithFrame(
        CGRectMake(0, 44, screen.size.width, view()->bounds().size.height - 44),
        UITableViewStylePlain);
    m_tableView->setDelegate(self());
    m_tableView->setTableBackgroundColor(UIColor::colorWithWhite(0.949, 1));
    m_tableView->setHeaderView(buildHeader());
    m_list->setTableView(m_tableView, view());
    view()->addSubview(m_tableView);

    NotificationCenter::defaultCenter().addObserver(
        this, [this](const Notification& note) { updateNotiStatus(note); }, UpdateSubscribeStatus);
}

std::shared_ptr<UIView> StarCenterViewController::buildHeader()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(UIColor::whiteColor());
    m_flashimg = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kCoverHeight));
    header->addSubview(m_flashimg);
    m_typeimg = std::make_shared<UIImageView>(CGRectMake(285, 5, 29, 30));
    m_typeimg->setImage(UIImage::imageNamed("livingstar_notice.png"));
    header->addSubview(m_typeimg);
    m_playbtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_playbtn->setFrame(CGRectMake(0, 0, width, kCoverHeight));
    m_playbtn->addTarget(self(), &StarCenterViewController::actionPlay, UIControlEventTouchUpInside);
    // Added before the strip, so that the strip and its bell lie above this button, which spans
    // the whole cover.
    header->addSubview(m_playbtn);

    auto strip = std::make_shared<UIView>(CGRectMake(0, 136, width, 45));
    strip->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_titlelable = label(CGRectMake(0, 0, width, 34), 17, UIColor::whiteColor());
    strip->addSubview(m_titlelable);
    m_titletime = label(CGRectMake(0, 27, width, 18), 11, UIColor::colorWithWhite(0.749, 1));
    strip->addSubview(m_titletime);
    m_notibtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_notibtn->setFrame(CGRectMake(260, 2, 60, 39));
    // Stays hidden until a programme with status 0 arrives in setViewStar.
    m_notibtn->setHidden(true);
    m_notibtn->addTarget(self(), &StarCenterViewController::actionNoti, UIControlEventTouchUpInside);
    m_notiImg = std::make_shared<UIImageView>(CGRectMake(21, 5, 18, 21));
    m_notiImg->setImage(UIImage::imageNamed("livingstar_bell_btn.png"));
    m_notibtn->addSubview(m_notiImg);
    m_notiLable = label(CGRectMake(0, 24, 60, 18), 11, UIColor::colorWithRed(0, 0.8, 1, 1));
    m_notiLable->setText("开播通知");
    m_notibtn->addSubview(m_notiLable);
    m_notiActivityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    // Centres the 39-point spinner in the 60-point button: 30 - 19.5 leaves 10.5 points on either
    // side.
    m_notiActivityView->setFrame(CGRectMake(60 / 2.0 - 19.5, 0, 39, 39));
    m_notiActivityView->setHidesWhenStopped(true);
    m_notibtn->addSubview(m_notiActivityView);
    strip->addSubview(m_notibtn);
    header->addSubview(strip);

    auto band = std::make_shared<UIView>(CGRectMake(0, kCoverHeight, width, 39));
    band->setBackgroundColor(UIColor::colorWithWhite(0.949, 1));
    header->addSubview(band);
    auto bandLabel = std::make_shared<UILabel>(CGRectMake(13, 190, 200, 20));
    bandLabel->setText("精彩回顾");
    bandLabel->setTextColor(UIColor::colorWithWhite(0.2, 1));
    bandLabel->setBackgroundColor(UIColor::clearColor());
    header->addSubview(bandLabel);
    auto separator = std::make_shared<UIView>(CGRectMake(0, kHeaderHeight, width, 0.5));
    separator->setBackgroundColor(UIColor::colorWithWhite(0.894, 1));
    header->addSubview(separator);
    return header;
}

void StarCenterViewController::viewWillAppear(bool animated)
{
    DrawerCenterViewController::viewWillAppear(animated);
    // Nothing is requested here while no room id is known. Coming back from the detail screen
    // skips the refresh too, so the list stays as the user left it.
    if (!m_roomId.empty() && !m_isPresent)
        startAsyncRequestData(true);
    // Cleared after the test above, so one presentation skips one refresh and the next appearance
    // loads again.
    m_isPresent = false;
}

void StarCenterViewController::viewDidDisappear(bool animated)
{
    DrawerCenterViewController::viewDidDisappear(animated);
    // The countdown goes on under the detail screen, because the return from there makes no
    // request that would start it again.
    if (m_countdown.isRunning() && !m_isPresent)
        m_countdown.stop();
}

void StarCenterViewController::startAsyncRequestData(bool fresh)
{
    m_list->request(fresh);
}

void StarCenterViewController::firstPageArrived(const nlohmann::json& reply, const nlohmann::json& data)
{
    // Both fields must be set before setViewStar, which works out the countdown from m_nowDate and
    // the bell from m_isPushSub. Using the server's clock keeps a wrong device clock out of the
    // countdown.
    m_nowDate = jsonInteger(reply, "servertime");
    m_isPushSub = jsonBool(data, "isPushSub");
    // Without an interview record the header is filled from an empty object, instead of keeping
    // the previous programme's fields. It is static so that the reference passed on stays valid.
    static const nlohmann::json kNone = nlohmann::json::object();
    const nlohmann::json* current = jsonObject(data, "interview");
    setViewStar(current ? *current : kNone);
}

void StarCenterViewController::setViewStar(const nlohmann::json& programme)
{
    m_roomId = jsonTextOr(programme, "roomId");
    m_statusRoom = jsonInt(programme, "roomStatus");
    m_starstatus = jsonInt(programme, "status");
    m_interViewShowId = jsonInt(programme, "showId");
    setRoomStatus();

    const std::string cover = ProgrammeRecord::coverPath(programme);
    // With an empty path the address would be the image host alone, so no load is started.
    if (!cover.empty())
        UIImageViewWebCache::setImageWithURL(*m_flashimg, ClientConfig::imageHost() + cover);
    m_titlelable->setText(jsonTextOr(programme, "title"));
    const int64_t showTime = jsonInteger(programme, "showTime");
    // The date goes in first; a running countdown then replaces it with its own texts.
    m_titletime->setText(startTimeText(showTime));

    // A programme outside its last hour has no countdown, whatever the previous one had.
    if (ProgrammeCountdown::qualifies(m_nowDate, showTime)) {
        std::weak_ptr<StarCenterViewController> weak = self();
        // With a server time of 1000 and a showTime of 2800, the countdown starts at 1800 seconds.
        // The cast is harmless, as a qualifying difference is at most about an hour.
        m_countdown.start(
            int(showTime - m_nowDate),
            [weak](const std::string& text) {
                if (auto screen = weak.lock())
                    screen->m_titletime->setText(text);
            },
            [weak] {
                // At the end of the countdown the programme's state has probably changed, so the
                // first page is loaded again to bring the header up to date.
                if (auto screen = weak.lock())
                    screen->startAsyncRequestData(true);
            });
    } else {
        m_countdown.stop();
    }

    m_notibtn->setHidden(m_starstatus != 0);
    if (m_starstatus == 0)
        showBell(m_isPushSub);
}

void StarCenterViewController::setRoomStatus()
{
    // The posted job reads the status fields when it runs, not when it is posted, so after two
    // quick updates both jobs show the latest state. The screen may be gone by then, hence the
    // weak pointer.
    RunLoop::main().post([weak = std::weak_ptr<StarCenterViewController>(self())] {
        auto screen = weak.lock();
        if (!screen)
            return;
        auto& tag = *screen->m_typeimg;
        // Status 0 is ruled out first, so such a programme gets the notice tag whatever its room
        // status says.
        if (screen->m_starstatus != 0 && ProgrammeRecord::isOnAir(screen->m_statusRoom, screen->m_starstatus)) {
            std::vector<std::shared_ptr<UIImage>> frames;
            for (int i = 1; i <= kPlayingFrames; ++i) {
                char name[40];
                std::snprintf(name, sizeof name, "livingstar_playing%d.png", i);
                // A frame whose image is missing is left out, so no null pointer gets into the
                // animation.
                if (auto frame = UIImage::imageNamed(name))
                    frames.push_back(frame);
            }
            tag.setAnimationImages(std::move(frames));
            tag.setAnimationDuration(kPlayingCycle);
            // Zero means repeat without end; the tag moves until stopAnimating is called.
            tag.setAnimationRepeatCount(0);
            tag.startAnimating();
            return;
        }
        // While an animation runs it hides the plain image, so it has to stop before the still tag
        // can show.
        tag.stopAnimating();
        tag.setImage(UIImage::imageNamed(screen->m_starstatus == 0 ? "livingstar_notice.png" : "livingstar_review.png"));
    });
}

void StarCenterViewController::showBell(bool subscribed)
{
    m_isPushSub = subscribed;
    // The button's selected state is more than looks: actionNoti hands it to the bell as the
    // current subscription. The label names what a tap will do, so a subscribed programme reads
    // "取消通知".
    m_notibtn->setSelected(subscribed);
    m_notiLable->setText(subscribed ? "取消通知" : "开播通知");
}

void StarCenterViewController::actionNoti(UIButton*)
{
    // The result doesn't come back here; it arrives through the handlers given to the bell in
    // viewDidLoad.
    m_bell->ring(this, m_notibtn->isSelected(), m_interViewShowId);
}

// Only a change to the programme in the header moves its bell.
void StarCenterViewController::updateNotiStatus(const Notification& note)
{
    const bool* subscribed = note.object.value<bool>();
    const int* showId = note.info<int>("showId");
    // Both pointers are null-checked before use, so a notification lacking the state or the showId
    // is ignored.
    if (subscribed && showId && *showId == m_interViewShowId && !m_roomId.empty())
        showBell(*subscribed);
}

// A second tap while the programme's state is on its way would open a second screen.
void StarCenterViewController::actionPlay(UIButton*)
{
    if (m_isAskingLatest)
        return;
    m_isAskingLatest = true;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetLatest(m_roomId),
        [screen = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            screen->latestArrived(text, error);
        });
}

void StarCenterViewController::latestArrived(const std::optional<std::string>& text, const std::optional<Error>& error)
{
    // Cleared before any return below, so that a failed or unusable answer still lets the next tap
    // through.
    m_isAskingLatest = false;
    if (error) {
        showMessage("网络连接超时！");
        return;
    }
    const auto reply = jsonParse(text.value_or(""));
    const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
    if (!data)
        return;
    // Decided on the state just fetched, since the header may date from before the programme began
    // or ended.
    if (ProgrammeRecord::isOnAir(jsonInt(*data, "roomStatus"), jsonInt(*data, "status"))) {
        StarInfo star;
        star.roomId = jsonTextOr(*data, "roomId");
        star.nickName = jsonTextOr(*data, "title");
        // m_isPresent stays false on this path, unlike in presentDetail, so the countdown stops
        // when this screen disappears and the list is refreshed when it appears again.
        presentViewController(std::make_shared<QivLivingStarViewController>(std::move(star)), true);
        return;
    }
    presentDetail(*data, m_flashimg->image());
}

void StarCenterViewController::presentDetail(const nlohmann::json& programme, std::shared_ptr<UIImage> preview)
{
    // Set before presenting, because the appear and disappear methods that the presentation sets
    // off read it.
    m_isPresent = true;
    auto detail = std::make_shared<StarReviewViewController>(programme, std::move(preview));
    auto window = UIWindow::keyWindow();
    // The window's root controller presents the detail screen; this screen does so itself when
    // there is no key window or no root.
    auto root = window ? window->rootViewController() : nullptr;
    (root ? root.get() : static_cast<UIViewController*>(this))->presentViewController(detail, true);
}

std::optional<CGFloat> StarCenterViewController::hvTableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return LivingStarCell::kHeight;
}

// The detail screen gets the cover only when the image cache has it at once.
void StarCenterViewController::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    const nlohmann::json* row = m_list->rowAt(indexPath.row);
    if (!row)
        return;
    // Copied because the pointer leads into the list's own rows, which a refresh may replace while
    // the detail screen is being opened.
    const nlohmann::json programme = *row;
    presentDetail(programme, ProgrammeRecord::cachedCover(programme));
    tableView->deselectRowAtIndexPath(indexPath, true);
}

/*
 * Shows the month's sign-ins, takes today's sign-in and lays a card lottery over the screen
 * afterwards. Loading runs in two requests, the day record and then the awards, and the calendar
 * is filled only after both succeeded. A sign-in opens the lottery and runs the same two requests
 * again, so _loadView stays up across the whole chain until the step that ends it. The views below
 * the calendar are rebuilt by autoFitTheSize, because their positions follow from the calendar's
 * bottom edge.
 */
#include "account/DailySignViewController.h"

#include "account/AccountScreens.h"
#include "account/BackButton.h"
#include "account/PlainLabel.h"
#include "account/TextWidth.h"
#include "account/WaitOverlay.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/ServiceMessage.h"

using namespace lumora;

namespace {

constexpr UIColor kGrey = UIColor::rgb255(96, 96, 96);
constexpr UIColor kOrange = UIColor::rgb255(251, 125, 70);

// The second rule fills two entries, and layOutRules paints its orange words at a fixed height, so
// a line inserted before it means moving that label too.
const char* const kRules[] = {"· 每次签到可以获得一次抽奖机会", "· 累计签到天数越多，抽奖的礼物价值越高，", "  抽中概率越大！",
                              "· 每个月会清零上个月的签到记录", "· 连续签到天数对应抽奖项"};
// Each pair is the caption of an award paragraph and the key of its list in _rewardDict;
// layOutRules draws the paragraphs in this order.
const std::pair<const char*, const char*> kBands[] = {
    {"1-5天 ", "5"}, {"5-15天 ", "15"}, {"15-25天 ", "25"}, {"25-月底 ", "31"}};

} // namespace

std::shared_ptr<DailySignViewController> DailySignViewController::self()
{
    return std::static_pointer_cast<DailySignViewController>(shared_from_this());
}

void DailySignViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    setTitleBarText("每日签到");
    showBackArrow(*this);
    const CGSize size = view()->bounds().size;
    scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 44, size.width, size.height - 44));
    view()->addSubview(scrollView);
    monthSignView = std::make_shared<MonthSignView>(CGRectMake(0, 9, size.width, 20));
    monthSignView->resizeDelegate = self();
    scrollView->addSubview(monthSignView);
    showWait();
    requestSignInData();
}

void DailySignViewController::showWait()
{
    if (!_loadView)
        _loadView = WaitOverlay::make(view()->bounds());
    view()->addSubview(_loadView);
}

// Dropping the overlay as well makes the next showWait build one from the bounds the view has
// then. A call with none up does nothing.
void DailySignViewController::removeWait()
{
    if (_loadView)
        _loadView->removeFromSuperview();
    _loadView.reset();
}

void DailySignViewController::requestSignInData()
{
    // The handler's copy of this pointer keeps the controller alive until the reply has been
    // handled.
    auto screen = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserSignInInfo(),
        [screen](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            screen->dayRecordArrived(reply, error);
        });
}

std::optional<nlohmann::json> DailySignViewController::acceptedReply(const std::optional<std::string>& reply,
                                                                     const std::optional<Error>& error)
{
    if (error) {
        removeWait();
        showMessage(serviceFailureText(error, "网络异常"));
        return std::nullopt;
    }
    auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (!AccountScreens::isSuccess(json)) {
        removeWait();
        showMessage("数据异常");
        return std::nullopt;
    }
    return json;
}

void DailySignViewController::dayRecordArrived(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    const auto json = acceptedReply(reply, error);
    if (!json)
        return;
    // A success without a data object ends the load silently, and the award list isn't requested.
    if (!jsonObject(*json, "data")) {
        removeWait();
        return;
    }
    auto screen = self();
    // The whole reply is copied into the handler, as the local json is gone by the time the awards
    // arrive.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetAwardList(),
        [screen, record = *json](const std::optional<std::string>& awards, const std::optional<Error>& awardError) {
            screen->awardsArrived(record, awards, awardError);
        });
}

void DailySignViewController::awardsArrived(const nlohmann::json& dayRecord, const std::optional<std::string>& reply,
                                            const std::optional<Error>& error)
{
    removeWait();
    if (error) {
        showMessage(error->description());
        return;
    }
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    const nlohmann::json* bands = AccountScreens::isSuccess(json) ? jsonObject(json, "data") : nullptr;
    if (!bands)
        return;
    // The awards go in first: a layout set off by setData would read _rewardDict through
    // layOutRules.
    _rewardDict = *bands;
    monthSignView->setData(dayRecord);
}

void DailySignViewController::autoFitTheSize()
{
    // m_belowCalendar holds what the previous run added; without this pass a second layout would
    // lie over the first.
    for (auto& old : m_belowCalendar)
        old->removeFromSuperview();
    m_belowCalendar.clear();
    const CGFloat width = view()->bounds().size.width;
    const CGFloat calendarBottom = monthSignView->frame().maxY();

    signInButton = UIButton::buttonWithType(UIButtonTypeCustom);
    signInButton->setFrame(CGRectMake((width - 76) / 2, calendarBottom, 76, 29));
    const bool signedToday = monthSignView->getSignStatus();
    signInButton->setBackgroundImage(UIImage::imageNamed(signedToday ? "VARuz_ADA_Vavazu.bundle/lumora_signin_hadsigninbtn.png"
                                                                     : "VARuz_ADA_Vavazu.bundle/lumora_signin_signinbtnn.png"),
                                     UIControlStateNormal);
    signInButton->setBackgroundImage(UIImage::imageNamed(signedToday ? "VARuz_ADA_Vavazu.bundle/lumora_signin_hadsigninbtn.png"
                                                                     : "VARuz_ADA_Vavazu.bundle/lumora_signin_signinbtnp.png"),
                                     UIControlStateHighlighted);
    signInButton->addTarget(self(), &DailySignViewController::actionSignInBtn, UIControlEventTouchUpInside);
    m_belowCalendar.push_back(signInButton);

    // With the calendar ending at 300, the button covers 300 to 329, the line sits at 341.5 and
    // the title runs from 342.5 to 377.5, where the rules box starts.
    const CGFloat lineTop = signInButton->frame().maxY() + 12.5;
    auto line = std::make_shared<UIView>(CGRectMake(15, lineTop, width - 30, 1));
    line->setBackgroundColor(UIColor::rgb255(232, 227, 213));
    m_belowCalendar.push_back(line);
    auto title = plainLabel(CGRectMake(0, lineTop + 1, width, 35), "签到规则", 14, kGrey);
    title->setTextAlignment(NSTextAlignmentCenter);
    m_belowCalendar.push_back(title);
    const CGFloat boxBottom = layOutRules(title->frame().maxY());
    for (auto& element : m_belowCalendar)
        scrollView->addSubview(element);
    const CGFloat visible = view()->bounds().size.height - 44;
    // The content ends at least 10 points below the visible height. With 436 visible points, a box
    // ending at 400 gives 446 and one ending at 600 gives 610.
    scrollView->setContentSize(CGSizeMake(width, std::max(boxBottom, visible) + 10));
    scrollView->setContentOffset(CGPointMake(0, 0));
}

CGFloat DailySignViewController::layOutRules(CGFloat top)
{
    const CGFloat width = view()->bounds().size.width - 30;
    rulesBox = std::make_shared<UIView>(CGRectMake(15, top, width, 0));
    rulesBox->setBackgroundColor(UIColor::rgb255(253, 248, 230));
    rulesBox->layer().setCornerRadius(5);
    CGFloat y = 5;
    for (const char* rule : kRules) {
        rulesBox->addSubview(plainLabel(CGRectMake(15, y, width - 15, 20), rule, 13, kGrey));
        y += 20;
    }
    // These words of the second rule show in orange, laid over them where this font puts them.
    const CGFloat wordsX = 15 + textWidth("· ", 13);
    // The rules start at 5 and step by 20, so the second stands at 25, the height used here; the
    // loop leaves y at 105 for the first award paragraph.
    rulesBox->addSubview(plainLabel(CGRectMake(wordsX, 25, width - wordsX, 20), "累计签到天数越多", 13, kOrange));
    for (size_t i = 0; i < std::size(kBands); ++i) {
        std::string text = kBands[i].first;
        const std::vector<std::string> list = jsonTexts(_rewardDict, kBands[i].second);
        for (size_t n = 0; n < list.size(); ++n)
            text += list[n] + (n + 1 < list.size() ? "、" : "");
        auto paragraph = plainLabel(CGRectMake(15, y + (i ? 5 : 0), width - 30, 0), text, 13, UIColor::rgb255(144, 144, 144));
        paragraph->setNumberOfLines(0);
        // The label is made with height 0 and then gets the height its wrapped text needs at this
        // width; the next paragraph starts 5 points below it.
        paragraph->setFrame(CGRectMake(15, y + (i ? 5 : 0), width - 30, paragraph->sizeThatFits(CGSizeMake(width - 30, 0)).height));
        rulesBox->addSubview(paragraph);
        y = paragraph->frame().maxY();
    }
    rulesBox->setFrame(CGRectMake(15, top, width, y + 10));
    m_belowCalendar.push_back(rulesBox);
    return rulesBox->frame().maxY();
}

void DailySignViewController::actionSignInBtn(UIButton*)
{
    showWait();
    auto screen = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageUserDailySignIn(),
        [screen](const std::optional<std::string>& reply, const std::optional<Error>& error) { screen->signedIn(reply, error); });
}

void DailySignViewController::signedIn(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    const auto json = acceptedReply(reply, error);
    if (!json)
        return;
    const CGSize size = view()->bounds().size;
    // A success without data still opens the lottery, with an empty object. The awards and the day
    // count handed over are those held before the refresh, which is requested only afterwards.
    const nlohmann::json* data = jsonObject(*json, "data");
    lotteryView = LotteryView::make(CGRectMake(0, 44, size.width, size.height - 44), data ? *data : nlohmann::json::object(),
                                    _rewardDict, monthSignView->getDayNum());
    view()->addSubview(lotteryView);
    // The wait from actionSignInBtn is still up and has to cover the new lottery until the refresh
    // ends.
    if (_loadView)
        view()->bringSubviewToFront(_loadView.get());
    isShowLotteryView = true;
    requestSignInData();
    UserInfo::sharedInstance().setIsSignin(true);
}

void DailySignViewController::leftDrawerButtonPress(UIButton*)
{
    if (isShowLotteryView && lotteryView) {
        if (!lotteryView->getStatus()) {
            // Nothing is closed yet; the answer comes back through alertViewClickedButtonAtIndex.
            std::make_shared<UIAlertView>("", "你还未抽奖，确定要放弃抽奖吗？", self(), "取消", std::vector<std::string>{"确定"})
                ->show();
            return;
        }
        closeLottery();
        return;
    }
    auto screen = self();
    // The view is removed in the completion, since removing it earlier would cut the slide short.
    // The captured pointer keeps the controller alive until then.
    CommonAnimation::DisappearFromRight(kSlideSeconds, view(), "", screen,
                                        [screen](const std::string&, bool, void*) { screen->view()->removeFromSuperview(); });
}

void DailySignViewController::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    if (buttonIndex == 1)
        closeLottery();
}

// Clearing the flag along with the view lets the next back press leave the screen.
void DailySignViewController::closeLottery()
{
    if (lotteryView)
        lotteryView->removeFromSuperview();
    lotteryView.reset();
    isShowLotteryView = false;
}

/*
 * Builds the gift panel and carries a send from the chosen count and receiver to the gift scroll
 * view. initWithFrame builds the views and starts listening; updateData then brings the receiver
 * and the room that actionSend passes on. A send switches its button off, and the kShowGiftBtn
 * notification switches it on again. The page index is shared: the switch button sets it and
 * scrolls, and the scroll view's callbacks set it too. Requests such as a reset or a recharge
 * leave through weakly held delegates.
 */
#include "gifts/GiftView.h"

#include "gifts/GiftCountPresets.h"
#include "gifts/GiftLook.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LiveNotLoginView.h"
#include "shell/ui/SendButton.h"

using namespace lumora;
using gift_look::bundleImage;
using gift_look::kOrange;

namespace {

// The three parts stack from the top of the panel: 209 + 29 + 42 = 280 points, or 259 + 29 + 42 =
// 330 when tall. The panel's own height comes from separate constants, so a change here has to be
// matched there.
constexpr double kShopHeight = 209;
constexpr double kTallShopHeight = 259;
constexpr double kBalanceBarHeight = 29;
constexpr double kSendBarHeight = 42;

// Views added later lie above earlier ones, so the callers below add a frame picture before the
// text and arrow that go on it.
std::shared_ptr<UIImageView> imageView(UIView& parent, const CGRect& frame, const char* name)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(bundleImage(name));
    parent.addSubview(view);
    return view;
}

std::shared_ptr<UILabel> label(UIView& parent, const CGRect& frame, UIColor color, double size, const std::string& text = {})
{
    auto view = std::make_shared<UILabel>(frame);
    view->setTextColor(color);
    view->setFont(UIFont::systemFontOfSize(size));
    view->setTextAlignment(NSTextAlignmentLeft);
    view->setBackgroundColor(UIColor::clearColor());
    view->setText(text);
    parent.addSubview(view);
    return view;
}

UIColor grey(int level) { return UIColor::rgb255(level, level, level); }

// A clear bar across the panel with its background picture.
std::shared_ptr<UIView> bar(UIView& panel, double y, double height, const char* background)
{
    // Reads the panel's frame, which therefore has to be set before the bars are built.
    const double width = panel.frame().size.width;
    auto view = std::make_shared<UIView>(CGRectMake(0, y, width, height));
    view->setBackgroundColor(UIColor::clearColor());
    panel.addSubview(view);
    imageView(*view, CGRectMake(0, 0, width, height), background);
    return view;
}

} // namespace

const std::vector<std::string>& GiftView::arrNumber() { return giftCountPresets(); }

std::shared_ptr<GiftView> GiftView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<GiftView>(frame);
    // build calls self(), which works only once a shared_ptr owns the view; that is why it can't
    // run inside the constructor.
    view->build();
    NotificationCenter::defaultCenter().addObserver<GiftView>(
        view, [](GiftView& panel, const Notification&) { panel.showGiftBtn(); }, kShowGiftBtn);
    return view;
}

// Passes `this`, because no shared_ptr owns the view any more by now and self() would throw.
GiftView::~GiftView() { NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<GiftView> GiftView::self() { return std::static_pointer_cast<GiftView>(shared_from_this()); }

void GiftView::build()
{
    const double s = UIScreen::mainScreen().bounds().size.width, h = frame().size.height;
    const bool tall = h >= kTallFrom;
    setBackgroundColor(UIColor::clearColor());
    // Covers the whole view but is added before the panel, which lies over it; what remains for it
    // is the area above the panel, where a tap hides the view.
    auto outside = UIButton::buttonWithType(UIButtonTypeCustom);
    outside->setFrame(bounds());
    outside->addTarget(self(), &GiftView::actionHide, UIControlEventTouchUpInside);
    addSubview(outside);

    const double panelHeight = tall ? kTallPanelHeight : kPanelHeight;
    // Stands on the bottom edge: its top is the view's height less its own.
    m_panel = std::make_shared<UIView>(CGRectMake(0, h - panelHeight, s, panelHeight));
    m_panel->setBackgroundColor(grey(66));
    addSubview(m_panel);
    const double shopHeight = tall ? kTallShopHeight : kShopHeight;
    m_giftScrollView = GiftScrollView::initWithFrame(CGRectMake(0, 0, s, shopHeight), self());
    m_panel->addSubview(m_giftScrollView);
    buildBalanceBar(*m_panel, shopHeight);
    buildSendBar(*m_panel, shopHeight + kBalanceBarHeight);
    buildPickers();
    // m_numberLabel exists only after buildSendBar. The text matters beyond display, as actionSend
    // reads the count from it.
    m_numberLabel->setText("1");
}

void GiftView::buildBalanceBar(UIView& panel, double y)
{
    auto balance = bar(panel, y, kBalanceBarHeight, "giftmiddlebg");
    label(*balance, CGRectMake(10, 5, 70, 19), grey(36), 14, "帐户余额：");
    imageView(*balance, CGRectMake(80, 10, 9, 9), "giftstar");
    m_starNumLabel = label(*balance, CGRectMake(93, 5, 140, 19), kOrange, 15);
    m_switchBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_switchBtn->setFrame(CGRectMake(250, 2, 60, 25));
    m_switchBtn->setImage(bundleImage("warehousebtnn"), UIControlStateNormal);
    m_switchBtn->setImage(bundleImage("warehousebtnp"), UIControlStateHighlighted);
    m_switchBtn->addTarget(self(), &GiftView::actionWarehouse, UIControlEventTouchUpInside);
    balance->addSubview(m_switchBtn);
}

void GiftView::buildSendBar(UIView& panel, double y)
{
    auto send = bar(panel, y, kSendBarHeight, "giftbottombg");
    label(*send, CGRectMake(10, 12, 32, 18), grey(242), 14, "数量");
    imageView(*send, CGRectMake(42, 10, 64, 22), "giftnumberframe");
    m_numberLabel = label(*send, CGRectMake(45, 13, 43, 16), grey(64), 13);
    imageView(*send, CGRectMake(90, 14, 14, 14), "giftdownarrow");
    // A button without a picture, with the same rectangle as the frame picture and added after the
    // text and the arrow, so that a tap anywhere on the box reaches it. The receiver's box below
    // is made the same way.
    auto numberBox = UIButton::buttonWithType(UIButtonTypeCustom);
    numberBox->setFrame(CGRectMake(42, 10, 64, 22));
    numberBox->addTarget(self(), &GiftView::actionNumber, UIControlEventTouchUpInside);
    send->addSubview(numberBox);
    label(*send, CGRectMake(112, 12, 30, 18), grey(242), 14, "赠给");
    imageView(*send, CGRectMake(145, 10, 122, 22), "giftreciverframe");
    m_ReceiverLabel = label(*send, CGRectMake(148, 13, 100, 16), grey(64), 13);
    m_anchorImg = imageView(*send, CGRectMake(251, 14, 14, 14), "giftdownarrow");
    auto receiverBox = UIButton::buttonWithType(UIButtonTypeCustom);
    receiverBox->setFrame(CGRectMake(145, 10, 122, 22));
    receiverBox->addTarget(self(), &GiftView::actionReciver, UIControlEventTouchUpInside);
    send->addSubview(receiverBox);
    m_sendGiftBtn = std::make_shared<SendButton>();
    m_sendGiftBtn->setFrame(CGRectMake(271, 9, 46, 24));
    m_sendGiftBtn->setImage(bundleImage("sendgiftbtn"), UIControlStateNormal);
    m_sendGiftBtn->setImage(bundleImage("sendgiftbtp"), UIControlStateHighlighted);
    m_sendGiftBtn->addTarget(self(), &GiftView::actionSend, UIControlEventTouchUpInside);
    send->addSubview(m_sendGiftBtn);
}

void GiftView::updateData(const GiftReceiver& receiver, const std::string& roomId)
{
    m_roomId = roomId;
    m_ReceiverLabel->setText(receiver.nickName);
    // Receivers collect over the calls, one for each userId. With A and B listed, C is appended
    // and becomes index 2; a later call with B adds nothing and moves the index back to 1.
    auto same = std::find_if(m_arrReceiver.begin(), m_arrReceiver.end(),
                             [&](const GiftReceiver& r) { return r.userId == receiver.userId; });
    if (m_arrReceiver.empty()) {
        m_arrReceiver.push_back(receiver);
    } else if (same != m_arrReceiver.end()) {
        m_curRecvIndex = int(same - m_arrReceiver.begin());
    } else {
        // Appending may move the vector's storage, so `same` must not be used after this.
        m_arrReceiver.push_back(receiver);
        m_curRecvIndex = int(m_arrReceiver.size()) - 1;
    }
    // The arrow hints at a choice, so it shows from two receivers on.
    m_anchorImg->setHidden(m_arrReceiver.size() < 2);
    m_recverTableView->reloadData();
    updateCoin();
    m_giftScrollView->updateData(roomId);
}

void GiftView::actionWarehouse()
{
    // Flips between page 0 and page 1; on a screen 320 wide the offset becomes 320 or 0. The
    // button's pictures aren't touched here but in changeBtnStatus.
    m_curPageIndex = m_curPageIndex == 0 ? 1 : 0;
    m_giftScrollView->resetScrollViewOffset(m_curPageIndex * UIScreen::mainScreen().bounds().size.width);
}

void GiftView::GiftScrollViewDidChangePageAtIndex(GiftScrollView*, int page)
{
    m_curPageIndex = page;
    // A count chosen on one page isn't carried over to the next.
    m_numberLabel->setText("1");
}

void GiftView::changeBtnStatus(int page)
{
    m_curPageIndex = page;
    const bool shop = page == 0;
    // The button shows where it leads, not where the user is: page 0 gets the warehouse pictures,
    // the other page the mall's.
    m_switchBtn->setImage(bundleImage(shop ? "warehousebtnn" : "mallbtnn"), UIControlStateNormal);
    m_switchBtn->setImage(bundleImage(shop ? "warehousebtnp" : "mallbtnp"), UIControlStateHighlighted);
}

void GiftView::GiftScrollViewDidSelectedAtIndex(GiftScrollView* view, int)
{
    // Drops a count chosen earlier, say 10, when the newly picked gift goes out singly; for other
    // gifts the chosen count stays.
    if (view->getGiftItemSpecialType() == GiftInfo::kOneAtATime)
        m_numberLabel->setText("1");
}

void GiftView::actionSend(UIButton*)
{
    // Returns before the button is switched off, so a visitor can press it again after the login
    // bar is gone.
    if (!UserInfo::sharedInstance().isLogin) {
        showNotLoginView();
        return;
    }
    // The count is kept in the label's text and turned back into a number here, so whatever writes
    // that label decides how many are sent.
    const int count = intValue(m_numberLabel->text());
    std::optional<std::string> receiver;
    // An index outside the list leaves `receiver` empty, and sendGift gets that instead of an id
    // read past the end.
    if (m_curRecvIndex >= 0 && size_t(m_curRecvIndex) < m_arrReceiver.size())
        receiver = m_arrReceiver[m_curRecvIndex].userId;
    // Off, and drawn so, until the send ends without closing the panel.
    m_sendGiftBtn->setEnabled(false);
    // Comes after the button is switched off: if the send ended at once and posted kShowGiftBtn,
    // the reverse order would leave the button off.
    m_giftScrollView->sendGift(count, receiver, m_roomId);
}

void GiftView::showGiftBtn() { m_sendGiftBtn->setEnabled(true); }

void GiftView::updateCoin()
{
    const UserInfo& user = UserInfo::sharedInstance();
    // A visitor sees 0.00 whatever UserInfo still holds; a logged-in user's 12.5 shows as 12.50.
    m_starNumLabel->setText(user.isLogin ? stringWithFormat("%0.2f", user.coin) : "0.00");
}

void GiftView::showNotLoginView()
{
    Log::write("gift panel: a visitor's send asks for a login");
    // The login bar is taller than the send bar it takes the place of: it starts where the send
    // bar does and runs past the panel's bottom, so that the balance bar and 仓库 stay uncovered.
    CGRect frame = UIScreen::mainScreen().bounds();
    // With a view 480 high the panel ends at 480 and the send bar starts at 480 - 42 = 438, so the
    // overlay is 438 plus the login bar's height.
    frame.size.height = m_panel->frame().maxY() - kSendBarHeight + LiveNotLoginView::kBarHeight;
    auto overlay = LiveNotLoginView::initWithFrame(frame);
    overlay->setM_delegate(std::static_pointer_cast<LiveNotLoginViewDelegate>(self()));
    addSubview(overlay);
    CommonAnimation::AppearFromBottom(kNotLoginSlideSeconds, overlay, "notLoginShow", nullptr, nullptr);
}

// Posted as a view, the one kind of asker the login presenter reads besides screens.
void GiftView::login()
{
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIView>(self()));
}

void GiftView::loginReloadData()
{
    // Takes the balance from UserInfo, so the new login has to be stored there before this is
    // called.
    updateCoin();
    resetLive();
}

void GiftView::resetLive()
{
    // The delegate is held weakly: once its owner is gone, lock() gives null and the call is
    // dropped. The two methods below work the same way.
    if (auto d = m_delegate.lock())
        d->resetLive();
}

void GiftView::loginBackAction()
{
    if (auto d = m_delegate.lock())
        d->loginBackAction();
}

void GiftView::showRecharge()
{
    if (auto d = m_recharge_delegate.lock())
        d->giftViewRecharge(true);
}

void GiftView::actionHide()
{
    // The closing step holds a shared pointer, so the view outlives its slide even if its owner
    // lets go. It leaves its superview after the slide, since removing it sooner would cut the
    // movement short.
    CommonAnimation::DisappearFromBottom(0.4, self(), "", self(), [self = self()](const std::string&, bool, void*) {
        NotificationCenter::defaultCenter().removeObserver(self.get());
        self->removeFromSuperview();
    });
}

void GiftView::dismissView()
{
    // Stops listening right away, where actionHide alone would go on hearing kShowGiftBtn until
    // its slide ends.
    NotificationCenter::defaultCenter().removeObserver(this);
    actionHide();
}

void GiftView::showMessage(const std::string& text) { LMProgressHUD::showMessage(text, *this, 70, {}); }

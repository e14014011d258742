#include "recharge/LMPayByAllViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "recharge/AppStoreViewController.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"
#include "recharge/UnionPayCardVC.h"
#include "recharge/RechargeLook.h"
#include "service/BalanceLooks.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/ChannelIdManager.h"

#include <array>

using namespace lumora;

namespace {

constexpr std::array<const char*, 4> kMethodTitles = {"支付宝充值", "手机卡充值", "储蓄卡充值", "信用卡充值"};

} // namespace

LMPayByAllViewController::PageMaker& LMPayByAllViewController::paymentPage(PayType type)
{
    static std::array<PageMaker, 6> makers = [] {
        std::array<PageMaker, 6> all;
        all[PayTypeAlipay] = [] { return std::make_shared<PayByAlipayVC>(); };
        all[PayTypeMobileCard] = [] { return std::make_shared<PayByMobleCardView>(); };
        all[PayTypeDeposit] = [] { return std::make_shared<PayByDepositVC>(); };
        all[PayTypeCredit] = [] { return std::make_shared<PayByCreditVC>(); };
        all[PayTypeAppStore] = [] { return std::make_shared<AppStoreViewController>(); };
        return all;
    }();
    return makers[type >= PayTypeAlipay && type <= PayTypeAppStore ? type : PayTypeAppStore];
}

LMPayByAllViewController::LMPayByAllViewController() { UIApplication::sharedApplication().setStatusBarHidden(false); }

bool LMPayByAllViewController::isAppStoreChannel() const
{
    return ChannelIdManager::shareChannelIdManager().channelString() == kAppStoreChannel;
}

void LMPayByAllViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    auto root = view();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    root->setBackgroundColor(RechargeLook::kPageColour);
    RechargeLook::dressTitleBar(*m_titleView, *backBtn);
    if (!m_isBack) {
        backBtn->setImage(BundleImage::named("topup_navleftmenubtnn"), UIControlStateNormal);
        backBtn->setImage(BundleImage::named("topup_navleftmenubtnp"), UIControlStateHighlighted);
    }
    setTitleBarText("充值");

    auto prompt = std::make_shared<UILabel>(CGRectMake(19, 59, 142, 15));
    prompt->setText("请选择您的充值方式:");
    prompt->setFont(UIFont::systemFontOfSize(13));
    prompt->setTextColor(UIColor::rgb255(81, 66, 54, 0.5));
    prompt->setBackgroundColor(UIColor::clearColor());
    root->addSubview(prompt);

    if (!target.lock())
        target = std::static_pointer_cast<LMPayByAllViewController>(shared_from_this());
    alipayByn = methodButton(CGRectMake(52, 94, 75, 75), "topup_alipaybtn", &LMPayByAllViewController::actionAlipay);
    mobleBtn = methodButton(CGRectMake(193, 94, 75, 75), "topup_moblebtn", &LMPayByAllViewController::actionMoblePay);
    depositBtn = methodButton(CGRectMake(52, 212, 75, 75), "topup_depositbtn", &LMPayByAllViewController::actionDepositPay);
    creditBtn = methodButton(CGRectMake(193, 212, 75, 75), "topup_creditbtn", &LMPayByAllViewController::actionCreditPay);
    for (size_t i = 0; i < kMethodTitles.size(); ++i) {
        auto label = std::make_shared<UILabel>(CGRectMake(52 + 141 * (i % 2), 180 + 118 * (i / 2), 75, 14));
        label->setText(kMethodTitles[i]);
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setTextColor(UIColor::rgb255(157, 157, 157));
        label->setBackgroundColor(UIColor::clearColor());
        root->addSubview(label);
    }

    if (!isAppStoreChannel())
        return;
    // The App Store is the only method offered in its own channel.
    const CGFloat height = root->bounds().size.height;
    m_paybyappstore = PayByAppStore::initWithFrame(CGRectMake(0, TitleBar::kHeight, width, height - TitleBar::kHeight));
    root->addSubview(m_paybyappstore);
    if (UserInfo::sharedInstance().isLogin)
        return;
    setOfferTakesTouches(false);
    auto self = std::static_pointer_cast<LMPayByAllViewController>(shared_from_this());
    RunLoop::main().performAfter<LMPayByAllViewController>(
        seconds(kLoginDelaySeconds), self, "askForLogin", [](LMPayByAllViewController& hub) {
            NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, hub.shared_from_this());
            hub.m_paytype = PayTypeAppStore;
        });
}

std::shared_ptr<UIButton> LMPayByAllViewController::methodButton(const CGRect& frame, const char* image,
                                                                 void (LMPayByAllViewController::*action)(UIButton*))
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setImage(BundleImage::named(std::string(image) + "n"), UIControlStateNormal);
    button->setImage(BundleImage::named(std::string(image) + "p"), UIControlStateHighlighted);
    button->addTarget(target.lock(), action, UIControlEventTouchUpInside);
    button->setExclusiveTouch(true);
    view()->addSubview(button);
    return button;
}

void LMPayByAllViewController::viewWillAppear(bool animated)
{
    DrawerCenterViewController::viewWillAppear(animated);
    BalanceLooks::balanceShown();
    if (m_paybyappstore)
        m_paybyappstore->loginReloadData();
}

void LMPayByAllViewController::viewWillDisappear(bool animated)
{
    DrawerCenterViewController::viewWillDisappear(animated);
    if (m_isNeedStatusBarHidden && m_clickback)
        UIApplication::sharedApplication().setStatusBarHidden(true);
}

void LMPayByAllViewController::openPaymentPage(PayType type)
{
    if (!UserInfo::sharedInstance().isLogin) {
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
        m_paytype = type;
        return;
    }
    if (const PageMaker& make = paymentPage(type))
        if (auto page = make())
            presentViewController(page, false);
}

void LMPayByAllViewController::actionAlipay(UIButton*) { openPaymentPage(PayTypeAlipay); }
void LMPayByAllViewController::actionMoblePay(UIButton*) { openPaymentPage(PayTypeMobileCard); }
void LMPayByAllViewController::actionDepositPay(UIButton*) { openPaymentPage(PayTypeDeposit); }
void LMPayByAllViewController::actionCreditPay(UIButton*) { openPaymentPage(PayTypeCredit); }
void LMPayByAllViewController::actionAppStorePay(UIButton*) { openPaymentPage(PayTypeAppStore); }

void LMPayByAllViewController::setOfferTakesTouches(bool takes)
{
    for (const auto& view : {std::static_pointer_cast<UIView>(m_paybyappstore), std::static_pointer_cast<UIView>(alipayByn),
                             std::static_pointer_cast<UIView>(mobleBtn), std::static_pointer_cast<UIView>(depositBtn),
                             std::static_pointer_cast<UIView>(creditBtn)})
        if (view)
            view->setUserInteractionEnabled(takes);
}

// The panel and the buttons switched off while nobody was logged in take taps again, and the
// panel shows the user now logged in.
void LMPayByAllViewController::loginReloadData()
{
    if (m_paybyappstore) {
        setOfferTakesTouches(true);
        m_paybyappstore->loginReloadData();
    }
    switch (m_paytype) {
    case PayTypeAlipay: return actionAlipay(nullptr);
    case PayTypeMobileCard: return actionMoblePay(nullptr);
    case PayTypeDeposit: return actionDepositPay(nullptr);
    case PayTypeCredit: return actionCreditPay(nullptr);
    default: return actionAppStorePay(nullptr);
    }
}

void LMPayByAllViewController::leftDrawerButtonPress(UIButton*)
{
    if (m_isBack) {
        m_clickback = true;
        dismissViewControllerAnimated(true);
    } else if (isRemoveFromSuperview) {
        isRemoveFromSuperview = false;
        dismissViewControllerAnimated(true);
    } else {
        toggleLeftDrawer();
    }
}

void LMPayByAllViewController::dismissTopUpView()
{
    auto hubView = view();
    UIView::animateWithDuration(
        kDismissSeconds,
        [hubView] {
            CGRect frame = hubView->frame();
            frame.origin.x += frame.size.width;
            hubView->setFrame(frame);
        },
        [hubView](bool) { hubView->removeFromSuperview(); });
}

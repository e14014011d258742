/*
 * Builds the common frame of a recharge page: title bar, account header and amount caption. The
 * look comes from RechargeLook, and the static helpers lend it to pages that do not derive from
 * this class. The value labels come into being in viewDidLoad, so showAccount may run only after
 * it.
 */
#include "recharge/PayByBaseVC.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "recharge/RechargeLook.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

std::shared_ptr<UILabel> PayByBaseVC::caption(const CGRect& frame, const std::string& text)
{
    return RechargeLook::caption(frame, text);
}

UIColor PayByBaseVC::pageColour() { return RechargeLook::kPageColour; }

std::shared_ptr<UIView> PayByBaseVC::accountHeader(CGFloat width, std::shared_ptr<UILabel>& userName,
                                                   std::shared_ptr<UILabel>& xxCount)
{
    // The header starts 44 points down, below the title bar; the caption in viewDidLoad has to
    // stay clear of it.
    auto header = RechargeLook::accountHeader(width, 44);
    userName = header.userName;
    xxCount = header.xxCount;
    return header.view;
}

PayByBaseVC::~PayByBaseVC() { Log::write("<PayByBaseVC> Called:'dealloc'"); }

void PayByBaseVC::viewDidLoad()
{
    LMBaseViewController::viewDidLoad();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = view();
    root->setBackgroundColor(RechargeLook::kPageColour);

    // The shared bar, dressed in the recharge pages' own dark art.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    // The handler holds the page weakly: the page owns the bar, and a strong capture would keep
    // both alive through each other.
    m_titleBar = TitleBar::make(width, CGRectMake(0, 0, width, TitleBar::kHeight), [weakSelf](UIButton*) {
        if (auto self = std::static_pointer_cast<PayByBaseVC>(weakSelf.lock()))
            self->backAction();
    });
    RechargeLook::dressTitleBar(*m_titleBar.bar, *m_titleBar.backBtn);
    // The tag is how updateTitle finds the label again.
    m_titleBar.titleLabel->setTag(kTitleLabelTag);
    // The back button stays above the full-width title.
    m_titleBar.bar->bringSubviewToFront(m_titleBar.backBtn.get());
    root->addSubview(m_titleBar.bar);

    root->addSubview(accountHeader(width, userName, xxCount));

    root->addSubview(RechargeLook::caption(CGRectMake(16, 133, 146, 21), "请选择充值的金额"));
}

void PayByBaseVC::backAction() { dismissViewControllerAnimated(false); }

// Asks for the view only if it is loaded, so setting a title does not itself build the page.
void PayByBaseVC::updateTitle(const std::string& title)
{
    auto root = viewIfLoaded();
    if (auto label = root ? std::dynamic_pointer_cast<UILabel>(root->viewWithTag(kTitleLabelTag)) : nullptr)
        label->setText(title);
}

void PayByBaseVC::showAccount()
{
    const UserInfo& user = UserInfo::sharedInstance();
    userName->setText(user.userName);
    xxCount->setText(stringWithFormat("%.2f", user.coin));
}

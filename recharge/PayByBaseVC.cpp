#include "recharge/PayByBaseVC.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace pay_base_look {

const UIColor kPageColour = UIColor::rgb255(244, 238, 230);
const UIColor kHeaderColour = UIColor::rgb255(246, 246, 246);
const UIColor kCaptionColour = UIColor::rgb255(126, 126, 126);

std::shared_ptr<UILabel> value(const CGRect& frame, UIColor colour)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setTextColor(colour);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

} // namespace pay_base_look

std::shared_ptr<UILabel> PayByBaseVC::caption(const CGRect& frame, const std::string& text)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(pay_base_look::kCaptionColour);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

UIColor PayByBaseVC::pageColour() { return pay_base_look::kPageColour; }

std::shared_ptr<UIView> PayByBaseVC::accountHeader(CGFloat width, std::shared_ptr<UILabel>& userName,
                                                   std::shared_ptr<UILabel>& xxCount)
{
    using namespace pay_base_look;
    auto header = std::make_shared<UIView>(CGRectMake(0, 44, width, 81));
    header->setBackgroundColor(kHeaderColour);
    header->addSubview(caption(CGRectMake(16, 14, 87, 21), "充值账号："));
    header->addSubview(caption(CGRectMake(16, 49, 87, 21), "星币余额："));
    userName = value(CGRectMake(101, 14, 189, 21), UIColor::rgb255(170, 207, 83));
    xxCount = value(CGRectMake(101, 49, 189, 21), UIColor::rgb255(255, 156, 0));
    header->addSubview(userName);
    header->addSubview(xxCount);
    auto separator = std::make_shared<UIImageView>(CGRectMake(0, 41, width, 1));
    separator->setImage(BundleImage::named("topup_alipay_line"));
    header->addSubview(separator);
    return header;
}

PayByBaseVC::~PayByBaseVC() { Log::write("<PayByBaseVC> Called:'dealloc'"); }

void PayByBaseVC::viewDidLoad()
{
    using namespace pay_base_look;
    LMBaseViewController::viewDidLoad();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = view();
    root->setBackgroundColor(kPageColour);

    // The shared bar, dressed in the recharge pages' own dark art.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    m_titleBar = TitleBar::make(width, CGRectMake(0, 0, width, TitleBar::kHeight), [weakSelf](UIButton*) {
        if (auto self = std::static_pointer_cast<PayByBaseVC>(weakSelf.lock()))
            self->backAction();
    });
    m_titleBar.bar->setBackgroundColor(UIColor::blackColor());
    if (auto background = std::dynamic_pointer_cast<UIImageView>(m_titleBar.bar->subviews().front()))
        if (auto image = BundleImage::named("topup_navtopbg"))
            background->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{0, 3, 0, 3}));
    m_titleBar.backBtn->setImage(BundleImage::named("topup_backbtnn"), UIControlStateNormal);
    m_titleBar.backBtn->setImage(BundleImage::named("topup_backbtnp"), UIControlStateHighlighted);
    m_titleBar.titleLabel->setTag(kTitleLabelTag);
    // The back button stays above the full-width title.
    m_titleBar.bar->bringSubviewToFront(m_titleBar.backBtn.get());
    root->addSubview(m_titleBar.bar);

    root->addSubview(accountHeader(width, userName, xxCount));

    root->addSubview(caption(CGRectMake(16, 133, 146, 21), "请选择充值的金额"));
}

void PayByBaseVC::backAction() { dismissViewControllerAnimated(false); }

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

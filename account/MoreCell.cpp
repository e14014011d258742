#include "account/MoreCell.h"

#include "platform/sdk/PushService.h"

using namespace lumora;

namespace {

constexpr UIColor kTitleColor = UIColor::rgb255(51, 47, 44);

} // namespace

MoreCell::MoreCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyleDefault, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    headerMarkImgView = std::make_shared<UIImageView>(CGRectMake(20, 14, 22, 22));
    headerTitleLabel = std::make_shared<UILabel>(CGRectMake(50, 15, 200, 20));
    headerTitleLabel->setFont(UIFont::systemFontOfSize(17));
    headerTitleLabel->setTextColor(kTitleColor);
    headerTitleLabel->setBackgroundColor(UIColor::clearColor());
    checkMarkImgView = std::make_shared<UIImageView>(CGRectMake(285, 16, 18, 18));
    checkMarkImgView->setImage(UIImage::imageNamed("moresetarrow.png"));
    checkMarkLabel = std::make_shared<UILabel>(CGRectMake(250, 15, 55, 20));
    checkMarkLabel->setFont(UIFont::systemFontOfSize(15));
    checkMarkLabel->setTextColor(kTitleColor);
    checkMarkLabel->setTextAlignment(NSTextAlignmentRight);
    checkMarkLabel->setHidden(true);
    for (const auto& v : {std::static_pointer_cast<UIView>(headerMarkImgView), std::static_pointer_cast<UIView>(headerTitleLabel),
                          std::static_pointer_cast<UIView>(checkMarkImgView), std::static_pointer_cast<UIView>(checkMarkLabel)})
        contentView().addSubview(v);
    setCellSelectedBackground(false);
}

void MoreCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    setCellSelectedBackground(highlighted || isSelected());
}

void MoreCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    setCellSelectedBackground(selected || isHighlighted());
}

void MoreCell::setCellSelectedBackground(bool marked)
{
    setBackgroundColor(marked ? UIColor::rgb255(249, 244, 238) : UIColor::rgb255(255, 254, 248));
}

ButtonCell::ButtonCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyleDefault, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    setBackgroundColor(UIColor::clearColor());
    optBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    optBtn->setFrame(CGRectMake(22, 1, 275, 43));
    optBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    optBtn->setBackgroundImage(UIImage::imageNamed("submitbtnp.png"), UIControlStateHighlighted);
    optBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    optBtn->titleLabel().setFont(UIFont::systemFontOfSize(18));
    optBtn->setTitle("退出登录", UIControlStateNormal);
    optBtn->setTitle("退出登录", UIControlStateHighlighted);
    contentView().addSubview(optBtn);
}

std::shared_ptr<ButtonCell> ButtonCell::make(std::string reuseIdentifier)
{
    auto cell = std::make_shared<ButtonCell>(std::move(reuseIdentifier));
    cell->optBtn->addTarget(cell, &ButtonCell::actionOpt, UIControlEventTouchUpInside);
    return cell;
}

void ButtonCell::actionOpt(UIButton*)
{
    auto parent = m_parentView.lock();
    if (!parent)
        return;
    PushService::setAlias("");
    parent->actionOpt();
}

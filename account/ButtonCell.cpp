/*
 * Wraps one button in a table row and passes its taps to a parent screen. make builds the row and
 * connects the button to actionOpt; the parent is set separately through setParentView, and a tap
 * without a living parent does nothing.
 */
#include "account/ButtonCell.h"

#include "platform/sdk/PushService.h"

using namespace lumora;

std::shared_ptr<ButtonCell> ButtonCell::make(const std::string& reuseIdentifier, const std::string& title,
                                             bool clearsPushAlias)
{
    auto cell = std::make_shared<ButtonCell>(reuseIdentifier, title, clearsPushAlias);
    // The target is the row's shared pointer, which exists only after construction, so a row built
    // by the constructor alone does not react to taps.
    cell->optBtn->addTarget(cell, &ButtonCell::actionOpt, UIControlEventTouchUpInside);
    return cell;
}

ButtonCell::ButtonCell(const std::string& reuseIdentifier, const std::string& title, bool clearsPushAlias)
    : UITableViewCell(UITableViewCellStyleDefault, reuseIdentifier)
    , m_clearsPushAlias(clearsPushAlias)
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    setBackgroundColor(UIColor::clearColor());
    optBtn = std::make_shared<UIButton>(CGRectMake(22, 1, 275, 43));
    optBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    optBtn->setBackgroundImage(UIImage::imageNamed("submitbtnp.png"), UIControlStateHighlighted);
    optBtn->setBackgroundColor(UIColor::rgb255(226, 120, 60));
    optBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    optBtn->titleLabel().setFont(UIFont::systemFontOfSize(18));
    optBtn->setTitle(title, UIControlStateNormal);
    optBtn->setTitle(title, UIControlStateHighlighted);
    contentView().addSubview(optBtn);
}

void ButtonCell::actionOpt(UIButton*)
{
    auto parent = m_parentView.lock();
    if (!parent)
        return;
    // Comes after the parent check, so a tap that reaches no screen leaves the alias in place.
    if (m_clearsPushAlias)
        PushService::setAlias("");
    parent->actionOpt();
}

#include "platform/ui/UIActionSheet.h"

namespace lumora {

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles)
    : m_title(std::move(title)), m_delegate(std::move(delegate)), m_box(std::make_shared<UIView>()),
      m_titleLabel(std::make_shared<UILabel>())
{
    if (!destructiveButtonTitle.empty())
        m_destructiveButtonIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles)
        addButtonWithTitle(t);
    if (!cancelButtonTitle.empty())
        m_cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    m_box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    m_box->layer().setCornerRadius(8);
    m_box->setClipsToBounds(true);
    m_titleLabel->setFont(UIFont::systemFontOfSize(13));
    m_titleLabel->setTextColor(UIColor::rgb255(143, 143, 143));
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setNumberOfLines(0);
    m_box->addSubview(m_titleLabel);
    addSubview(m_box);
}

int UIActionSheet::addButtonWithTitle(const std::string& title)
{
    m_buttonTitles.push_back(title);
    setNeedsLayout();
    return numberOfButtons() - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[index] : std::string();
}

int UIActionSheet::firstOtherButtonIndex() const
{
    int first = m_destructiveButtonIndex == 0 ? 1 : 0;
    return first < numberOfButtons() && first != m_cancelButtonIndex ? first : -1;
}

void UIActionSheet::showInView(UIView* view)
{
    auto self = std::static_pointer_cast<UIActionSheet>(weak_from_this().lock());
    if (!view || !self || isVisible())
        return;
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setTag(i);
        button->setTitle(m_buttonTitles[i], UIControlStateNormal);
        UIColor colour = i == m_destructiveButtonIndex ? UIColor::rgb255(255, 59, 48) : UIColor::rgb255(0, 122, 255);
        button->setTitleColor(colour, UIControlStateNormal);
        if (i == m_cancelButtonIndex)
            button->titleLabel().setFont(UIFont::boldSystemFontOfSize(17));
        button->addTarget(self, &UIActionSheet::buttonPressed, UIControlEventTouchUpInside);
        m_box->addSubview(button);
        m_buttons.push_back(button);
    }
    setFrame(view->bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(self);
}

void UIActionSheet::buttonPressed(UIButton* button)
{
    if (!button || !isVisible())
        return;
    int index = button->tag();
    if (auto d = delegate())
        d->actionSheetClickedButtonAtIndex(this, index);
    dismissWithClickedButtonIndex(index, true);
}

void UIActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool)
{
    if (!isVisible())
        return;
    auto keep = weak_from_this().lock();
    if (auto d = delegate())
        d->actionSheetWillDismissWithButtonIndex(this, buttonIndex);
    removeFromSuperview();
    if (auto d = delegate())
        d->actionSheetDidDismissWithButtonIndex(this, buttonIndex);
}

// Title over one button per row, the cancel button set apart below; all at the bottom.
void UIActionSheet::layoutSubviews()
{
    const CGFloat width = bounds().width() - 2 * kSpacing;
    m_titleLabel->setText(m_title);
    CGFloat y = 0;
    if (!m_title.empty()) {
        CGSize s = m_titleLabel->sizeThatFits({width - 2 * kSpacing, 0});
        m_titleLabel->setFrame(CGRectMake(kSpacing, kSpacing, width - 2 * kSpacing, s.height));
        y = s.height + 2 * kSpacing;
    } else {
        m_titleLabel->setFrame(CGRectZero);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (static_cast<int>(i) == m_cancelButtonIndex && i > 0)
            y += kSpacing;
        m_buttons[i]->setFrame(CGRectMake(0, y, width, kButtonHeight));
        y += kButtonHeight;
    }
    m_box->setFrame(CGRectMake(kSpacing, bounds().height() - y - kSpacing, width, y));
}

} // namespace lumora

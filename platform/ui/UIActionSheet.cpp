/*
 * Builds a modal column of buttons under an optional title. The constructor fixes the button
 * order, and the indices saved there later decide the red title, the gap before the cancel button
 * and the first other button. showInView makes the buttons and covers the view; the click and
 * dismissal hooks pass events on while the delegate is still alive.
 */
#include "platform/ui/UIActionSheet.h"

namespace lumora {

UIActionSheet::UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                             const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles)
    : m_title(std::move(title)), m_delegate(std::move(delegate)), m_titleLabel(std::make_shared<UILabel>())
{
    // An empty title adds no button, so the destructive index stays -1 and the other buttons start
    // at 0.
    if (!destructiveButtonTitle.empty())
        m_destructiveButtonIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles)
        addButtonWithTitle(t);
    if (!cancelButtonTitle.empty())
        m_cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    m_titleLabel->setFont(UIFont::systemFontOfSize(13));
    m_titleLabel->setTextColor(UIColor::rgb255(143, 143, 143));
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setNumberOfLines(0);
    m_box->addSubview(m_titleLabel);
}

int UIActionSheet::firstOtherButtonIndex() const
{
    // With only a destructive button (0) and a cancel button (1), first is 1, which is the cancel
    // index, so the answer is -1.
    int first = m_destructiveButtonIndex == 0 ? 1 : 0;
    return first < numberOfButtons() && first != m_cancelButtonIndex ? first : -1;
}

void UIActionSheet::showInView(UIView* view)
{
    // Locking the weak pointer gives null for a sheet no shared_ptr owns, where shared_from_this
    // would throw.
    auto self = std::static_pointer_cast<UIActionSheet>(weak_from_this().lock());
    if (!view || !self || isVisible())
        return;
    makeButtons(self);
    cover(*view, self);
}

UIColor UIActionSheet::titleColorOfButton(int index) const
{
    return index == m_destructiveButtonIndex ? UIColor::rgb255(255, 59, 48) : ModalButtonView::titleColorOfButton(index);
}

void UIActionSheet::clickedButtonAtIndex(int index)
{
    if (auto d = delegate())
        d->actionSheetClickedButtonAtIndex(this, index);
}

void UIActionSheet::willDismissWithButtonIndex(int index)
{
    if (auto d = delegate())
        d->actionSheetWillDismissWithButtonIndex(this, index);
}

void UIActionSheet::didDismissWithButtonIndex(int index)
{
    if (auto d = delegate())
        d->actionSheetDidDismissWithButtonIndex(this, index);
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
        // A cancel button standing alone gets no gap above it.
        if (static_cast<int>(i) == m_cancelButtonIndex && i > 0)
            y += kSpacing;
        m_buttons[i]->setFrame(CGRectMake(0, y, width, kButtonHeight));
        y += kButtonHeight;
    }
    // By now y is the box's full height: three buttons with a cancel gap and no title make 3 * 44
    // + 8 = 140, so in a view 480 high the box starts at 332.
    m_box->setFrame(CGRectMake(kSpacing, bounds().height() - y - kSpacing, width, y));
}

} // namespace lumora

/*
 * Keeps a list of titles and turns it into buttons inside a centre box, using each title's index
 * as the button's tag. A press comes back through that tag, is reported to the subclass, and then
 * takes the view off its superview. Being in a superview is the only record of being shown, so
 * both the press and the dismissal test it first.
 */
#include "platform/ui/ModalButtonView.h"

namespace lumora {

ModalButtonView::ModalButtonView() : m_box(std::make_shared<UIView>())
{
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    m_box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    m_box->layer().setCornerRadius(8);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
}

int ModalButtonView::addButtonWithTitle(const std::string& title)
{
    // This only records the title; a button for it appears when makeButtons next runs.
    m_buttonTitles.push_back(title);
    setNeedsLayout();
    return numberOfButtons() - 1;
}

std::string ModalButtonView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[index] : std::string();
}

UIColor ModalButtonView::titleColorOfButton(int) const
{
    return UIColor::rgb255(0, 122, 255);
}

void ModalButtonView::makeButtons(const std::shared_ptr<ModalButtonView>& self)
{
    // Old buttons leave the box first, so a repeated call does not stack a second set over them.
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setTag(i);
        button->setTitle(m_buttonTitles[i], UIControlStateNormal);
        button->setTitleColor(titleColorOfButton(i), UIControlStateNormal);
        if (i == m_cancelButtonIndex)
            button->titleLabel().setFont(UIFont::boldSystemFontOfSize(17));
        button->addTarget(self, &ModalButtonView::buttonPressed, UIControlEventTouchUpInside);
        m_box->addSubview(button);
        m_buttons.push_back(button);
    }
}

void ModalButtonView::cover(UIView& view, const std::shared_ptr<ModalButtonView>& self)
{
    setFrame(view.bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view.addSubview(self);
}

void ModalButtonView::buttonPressed(UIButton* button)
{
    if (!button || !isVisible())
        return;
    // The tag is read before the subclass is told. If its handler already dismisses the view, the
    // call below finds it no longer visible and does nothing, so the dismissal is not reported
    // twice.
    int index = button->tag();
    clickedButtonAtIndex(index);
    dismissWithClickedButtonIndex(index, true);
}

void ModalButtonView::dismissWithClickedButtonIndex(int buttonIndex, bool)
{
    if (!isVisible())
        return;
    // Leaving the superview may drop the last other reference; this one keeps the view alive until
    // the final callback returns.
    auto keep = weak_from_this().lock();
    willDismissWithButtonIndex(buttonIndex);
    removeFromSuperview();
    didDismissWithButtonIndex(buttonIndex);
}

} // namespace lumora

#include "platform/ui/UIAlertView.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace lumora {

namespace {
constexpr CGFloat kAlertPadding = 16;
constexpr CGFloat kButtonHeight = 44;
constexpr CGFloat kTextGap = 8;      // beneath the title and the message
constexpr CGFloat kScreenMargin = 20; // the box keeps at least this from the screen's edges
// More of a text than any screen holds at the alert's fonts: the rest is never laid out, so that
// a text of megabytes costs no more than one that fills the screen.
constexpr size_t kMostUnitsShown = 10000;
std::vector<std::weak_ptr<UIAlertView>> g_shown;

// The short messages shown in the view and beneath it.
std::vector<std::shared_ptr<ProgressHUD>> messagesIn(UIView& view)
{
    std::vector<std::shared_ptr<ProgressHUD>> found;
    for (const auto& subview : view.subviews()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview); hud && hud->mode() == ProgressHUDModeText)
            found.push_back(hud);
        for (auto& inner : messagesIn(*subview))
            found.push_back(std::move(inner));
    }
    return found;
}
}

UIAlertView::UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                         const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(std::move(delegate)),
      m_titleLabel(std::make_shared<UILabel>()), m_messageLabel(std::make_shared<UILabel>())
{
    if (!cancelButtonTitle.empty())
        m_cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    for (const auto& t : otherButtonTitles)
        addButtonWithTitle(t);
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(17));
    m_messageLabel->setFont(UIFont::systemFontOfSize(14));
    for (auto& label : {m_titleLabel, m_messageLabel}) {
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByTruncatingTail); // wraps; a text cut to fit ends in "…"
        m_box->addSubview(label);
    }
}

int UIAlertView::firstOtherButtonIndex() const
{
    int first = m_cancelButtonIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void UIAlertView::show()
{
    auto window = UIWindow::keyWindow();
    if (!window || isVisible())
        return;
    auto self = std::static_pointer_cast<UIAlertView>(shared_from_this());
    auto messages = messagesIn(*window);
    makeButtons(self);
    cover(*window, self);
    g_shown.push_back(self);
    for (const auto& message : messages)
        liftAbove(*message);
}

void UIAlertView::keepInSight(ProgressHUD& message)
{
    UIWindow* window = message.window();
    const auto alerts = visibleAlerts();
    for (auto alert = alerts.rbegin(); window && alert != alerts.rend(); ++alert)
        if ((*alert)->window() == window)
            return (*alert)->liftAbove(message);
}

// Into the window above this alert, the message's box centred below the alert's box, or above it
// where the window has no room below. Taps pass through it to the alert's buttons.
void UIAlertView::liftAbove(ProgressHUD& message)
{
    UIView& window = *superview();
    window.addSubview(message.shared_from_this());
    message.setUserInteractionEnabled(false);
    message.setFrame(window.bounds());
    message.setXOffset(0);
    message.setYOffset(0);
    layoutIfNeeded();
    message.layoutIfNeeded();
    const CGRect box = m_box->frame();
    const CGFloat height = message.boxFrame().height();
    const CGFloat middle = window.bounds().midY();
    const bool roomBelow = box.maxY() + kAlertPadding + height <= window.bounds().maxY();
    message.setYOffset(roomBelow ? box.maxY() + kAlertPadding + height / 2 - middle
                                 : box.minY() - kAlertPadding - height / 2 - middle);
}

void UIAlertView::clickedButtonAtIndex(int index)
{
    if (auto d = delegate())
        d->alertViewClickedButtonAtIndex(this, index);
}

void UIAlertView::willDismissWithButtonIndex(int index)
{
    if (auto d = delegate())
        d->alertViewWillDismissWithButtonIndex(this, index);
}

void UIAlertView::didDismissWithButtonIndex(int index)
{
    std::erase_if(g_shown, [this](auto& w) { return w.expired() || w.lock().get() == this; });
    if (auto d = delegate())
        d->alertViewDidDismissWithButtonIndex(this, index);
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlerts()
{
    std::vector<std::shared_ptr<UIAlertView>> alerts;
    for (auto& w : g_shown)
        if (auto a = w.lock(); a && a->isVisible())
            alerts.push_back(a);
    return alerts;
}

// Title and message stacked over the buttons: two buttons side by side, otherwise one per row.
// The texts take at most what the screen leaves beside the buttons, each showing the whole lines
// that fit, so that a text of any length leaves every button on the screen; a last character
// is never left alone on a line.
void UIAlertView::layoutSubviews()
{
    m_titleLabel->setText(utf16Prefix(m_title, kMostUnitsShown));
    m_messageLabel->setText(utf16Prefix(m_message, kMostUnitsShown));
    const bool sideBySide = m_buttons.size() == 2;
    const size_t rows = sideBySide ? 1 : m_buttons.size();
    const CGFloat inner = kWidth - 2 * kAlertPadding;
    CGFloat textRoom = bounds().height() - 2 * kScreenMargin - kButtonHeight * rows - 2 * kAlertPadding + kTextGap;
    CGFloat y = kAlertPadding;
    for (auto& label : {m_titleLabel, m_messageLabel}) {
        CGFloat width = inner;
        CGSize s = label->text().empty() ? CGSize{} : label->sizeThatFits({width, 0});
        if (s.height > 0 && s.height <= textRoom - kTextGap) { // a text cut to fit is not evened out
            width = label->widthLeavingNoLoneCharacter(inner);
            s = label->sizeThatFits({width, 0});
        }
        const CGFloat height = std::clamp<CGFloat>(textRoom - kTextGap, 0, s.height);
        label->setFrame(CGRectMake(kAlertPadding + std::round((inner - width) / 2), y, width, height));
        if (height > 0) {
            y += height + kTextGap;
            textRoom -= height + kTextGap;
        }
    }
    y += kAlertPadding - kTextGap;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CGFloat w = sideBySide ? kWidth / 2 : kWidth;
        CGFloat x = sideBySide ? w * i : 0;
        CGFloat top = sideBySide ? y : y + kButtonHeight * i;
        m_buttons[i]->setFrame(CGRectMake(x, top, w, kButtonHeight));
    }
    CGFloat height = y + kButtonHeight * rows;
    CGRect b = bounds();
    m_box->setFrame(CGRectMake(std::round(b.midX() - kWidth / 2), std::round(b.midY() - height / 2), kWidth, height));
}

} // namespace lumora

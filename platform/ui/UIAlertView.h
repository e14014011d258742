#pragma once
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/ModalButtonView.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora {

class ProgressHUD;

// A modal message with buttons over the key window. The cancel button, when there is one, has
// index 0 and the others follow from 1. A tapped button tells the (weak) delegate, then the
// alert dismisses itself. A short message (a text-only HUD) shown at the same time stays
// readable: it is drawn above the alert's dimming, below its box.
class UIAlertView : public ModalButtonView {
public:
    static constexpr CGFloat kWidth = 270;

    UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message) { m_message = message; }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int firstOtherButtonIndex() const;

    // Covers the key window (nothing happens without one), short messages in sight left above it.
    void show();
    // Lifts a short message shown while an alert covers its window above the topmost one.
    static void keepInSight(ProgressHUD& message);
    // The alerts on screen, oldest first.
    static std::vector<std::shared_ptr<UIAlertView>> visibleAlerts();

    void layoutSubviews() override;

protected:
    void clickedButtonAtIndex(int index) override;
    void willDismissWithButtonIndex(int index) override;
    void didDismissWithButtonIndex(int index) override;

private:
    void liftAbove(ProgressHUD& message);

    std::string m_title;
    std::string m_message;
    std::weak_ptr<UIAlertViewDelegate> m_delegate;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_messageLabel;
};

} // namespace lumora

#pragma once
#include "platform/ui/UIActionSheetDelegate.h"
#include "platform/ui/ModalButtonView.h"
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora {

// A column of choices rising from the bottom of a view. The destructive button, when there is
// one, comes first; the cancel button is added last. A tapped button tells the (weak) delegate,
// then the sheet dismisses itself.
class UIActionSheet : public ModalButtonView {
public:
    static constexpr CGFloat kButtonHeight = 44;
    static constexpr CGFloat kSpacing = 8;

    UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    std::shared_ptr<UIActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }

    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    int firstOtherButtonIndex() const;

    // Covers the view (nothing happens without one, or when already shown).
    void showInView(UIView* view);

    void layoutSubviews() override;

protected:
    UIColor titleColorOfButton(int index) const override;
    void clickedButtonAtIndex(int index) override;
    void willDismissWithButtonIndex(int index) override;
    void didDismissWithButtonIndex(int index) override;

private:
    std::string m_title;
    std::weak_ptr<UIActionSheetDelegate> m_delegate;
    int m_destructiveButtonIndex = -1;
    std::shared_ptr<UILabel> m_titleLabel;
};

} // namespace lumora

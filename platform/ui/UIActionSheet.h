#pragma once
#include "platform/ui/UIActionSheetDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora {

// A column of choices rising from the bottom of a view. The destructive button, when there is
// one, comes first; the cancel button is added last. A tapped button tells the (weak) delegate,
// then the sheet dismisses itself.
class UIActionSheet : public UIView {
public:
    static constexpr CGFloat kButtonHeight = 44;
    static constexpr CGFloat kSpacing = 8;

    UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    std::shared_ptr<UIActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    int firstOtherButtonIndex() const;

    // Covers the view (nothing happens without one, or when already shown).
    void showInView(UIView* view);
    bool isVisible() const { return superview() != nullptr; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    void layoutSubviews() override;

private:
    void buttonPressed(UIButton* button);

    std::string m_title;
    std::weak_ptr<UIActionSheetDelegate> m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_cancelButtonIndex = -1;
    int m_destructiveButtonIndex = -1;
    std::shared_ptr<UIView> m_box;
    std::shared_ptr<UILabel> m_titleLabel;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
};

} // namespace lumora

#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora {

// What an alert and an action sheet have in common: a dimmed cover holding a rounded box of
// titled buttons. A tapped button is reported, then the view dismisses itself; the subclass
// passes each step on to its own delegate.
class ModalButtonView : public UIView {
public:
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelButtonIndex; }

    bool isVisible() const { return superview() != nullptr; }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

protected:
    ModalButtonView();

    // Puts one fresh button per title in the box, each calling back through `self`.
    void makeButtons(const std::shared_ptr<ModalButtonView>& self);
    // Covers `view` with this one, held by `self`.
    void cover(UIView& view, const std::shared_ptr<ModalButtonView>& self);

    virtual UIColor titleColorOfButton(int index) const;
    virtual void clickedButtonAtIndex(int index) = 0;
    virtual void willDismissWithButtonIndex(int index) = 0;
    virtual void didDismissWithButtonIndex(int index) = 0;

    int m_cancelButtonIndex = -1;
    std::shared_ptr<UIView> m_box;
    std::vector<std::shared_ptr<UIButton>> m_buttons;

private:
    void buttonPressed(UIButton* button);

    std::vector<std::string> m_buttonTitles;
};

} // namespace lumora

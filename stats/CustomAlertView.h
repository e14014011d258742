#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CustomAlertView;

class CustomAlertViewDelegate {
public:
    virtual ~CustomAlertViewDelegate() = default;
    virtual void customAlertview(CustomAlertView& alertView, int buttonIndex) {}
};

// The statistics kit's own dialog: an optional title, a message that scrolls when it is longer
// than the screen, and a row of buttons, in a grey box over a dimmed screen. A tapped button
// closes the dialog, then tells the (weak) delegate and the block.
class CustomAlertView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kWidth = 290;
    static constexpr lumora::CGFloat kButtonHeight = 50;
    static constexpr lumora::CGFloat kSeparatorHeight = 1;
    static constexpr lumora::CGFloat kTitleHeight = 55;
    static constexpr lumora::CGFloat kTitleMessageGap = 20;
    static constexpr lumora::CGFloat kMessageWidth = 270;
    static constexpr lumora::CGFloat kScreenMargin = 50;
    static constexpr double kAnimationSeconds = 0.2;

    // A dialog over the whole screen with centred message text.
    static std::shared_ptr<CustomAlertView> initWithTitle(const std::string& title, const std::string& message,
                                                          std::weak_ptr<CustomAlertViewDelegate> delegate,
                                                          std::vector<std::string> buttonTitles);
    // Without title, message or buttons, left-aligned; shown in `parentView` when one is given.
    static std::shared_ptr<CustomAlertView> init();
    static std::shared_ptr<CustomAlertView> initWithParentView(const std::shared_ptr<lumora::UIView>& parentView);

    void show();
    void close();

    std::weak_ptr<lumora::UIView> parentView;
    std::shared_ptr<lumora::UIView> containerView;
    std::shared_ptr<lumora::UIView> dialogView;
    std::shared_ptr<lumora::UIView> buttonView;
    std::function<void(CustomAlertView&, int)> onButtonTouchUpInside;
    std::weak_ptr<CustomAlertViewDelegate> delegate;
    std::vector<std::string> buttonTitles;
    int messageTextAlignment = 0;
    std::string title;
    std::string message;

    // The dialogs shown and not yet closed, oldest first.
    static std::vector<std::shared_ptr<CustomAlertView>> visibleDialogs();
    // The buttons, left to right, once shown.
    const std::vector<std::shared_ptr<lumora::UIButton>>& buttons() const { return m_buttons; }
    const std::shared_ptr<lumora::UIScrollView>& scrollView() const { return m_scrollView; }

    CustomAlertView();

private:
    void observe();
    std::shared_ptr<lumora::UIView> makeMessageLabel();
    void buildDialog();
    void addButtons(lumora::CGFloat top);
    void buttonTouchDown(lumora::UIButton* button);
    void buttonTouchEnded(lumora::UIButton* button);
    void buttonTouchUpInside(lumora::UIButton* button);
    void orientationChanged();
    void keyboardMoved(bool showing);
    lumora::CGSize screenSize() const;

    bool m_hasParent = false;
    bool m_closing = false;
    std::vector<std::shared_ptr<lumora::UIButton>> m_buttons;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
};

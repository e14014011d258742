#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <functional>
#include <memory>
#include <string>

// The 44-point title bar that the base screens share: a dark bar with a centred white title
// and a back button at its left.
struct TitleBar {
    static constexpr lumora::CGFloat kHeight = 44;

    // Receives the back button's action for an owner that cannot hand out a shared pointer to
    // itself while it is being built. The owner keeps it, so the button never calls an owner
    // that has gone.
    class BackAction {
    public:
        explicit BackAction(std::function<void(lumora::UIButton*)> action) : m_action(std::move(action)) {}
        void send(lumora::UIButton* sender) { m_action(sender); }

    private:
        std::function<void(lumora::UIButton*)> m_action;
    };

    std::shared_ptr<lumora::UIView> bar;
    std::shared_ptr<lumora::UILabel> titleLabel;
    std::shared_ptr<lumora::UIButton> backBtn;
    std::shared_ptr<BackAction> backAction;

    // A bar `width` wide with the title label at `titleFrame`; `onBack` runs on touch up inside.
    static TitleBar make(lumora::CGFloat width, const lumora::CGRect& titleFrame,
                         std::function<void(lumora::UIButton*)> onBack);
};

// The title bar's parts as the base screens name them, and what they do with the bar.
class TitleBarOwner {
public:
    std::shared_ptr<lumora::UIButton> backBtn;
    std::shared_ptr<lumora::UIView> m_titleView;
    std::shared_ptr<lumora::UILabel> m_titleLabel;

    void setTitleBarText(const std::string& text);
    void hideTitleView();
    void showTitleView();

protected:
    void adoptTitleBar(const TitleBar& bar);

private:
    std::shared_ptr<TitleBar::BackAction> m_backAction;
};

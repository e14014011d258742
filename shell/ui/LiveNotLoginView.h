#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"

#include <memory>
#include <string>

// A bar along the bottom that offers login or registration. A tap on its button asks the
// delegate to log in and closes the overlay; a tap anywhere else only closes it. Closing slides
// it out downwards, after which it removes itself.
class LiveNotLoginView : public lumora::UIView {
public:
    static constexpr double kSlideSeconds = 0.4;
    static constexpr double kBarHeight = 49;

    static std::shared_ptr<LiveNotLoginView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the overlay

    std::shared_ptr<LiveNotLoginViewDelegate> m_delegate() const { return m_weakDelegate.lock(); }
    void setM_delegate(std::weak_ptr<LiveNotLoginViewDelegate> delegate) { m_weakDelegate = std::move(delegate); }

    void actionLogin(lumora::UIButton* sender);
    void actionHide(lumora::UIButton* sender);
    void animationEventStop(const std::string& animationID, bool finished, void* context);

private:
    void build();

    std::weak_ptr<LiveNotLoginViewDelegate> m_weakDelegate;
};

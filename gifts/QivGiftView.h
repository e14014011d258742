#pragma once
#include "gifts/QivGiftViewDelegate.h"
#include "platform/ui/UIView.h"

#include <memory>

// The show room's gift panel, covering its host and sliding up from the bottom. So far only its
// frame, its title band and its closing: a tap on the band at the top closes it.
class QivGiftView : public lumora::UIView {
public:
    static constexpr double kCloseSeconds = 0.5;

    static std::shared_ptr<QivGiftView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the panel

    std::shared_ptr<QivGiftViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QivGiftViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Loads the show's gifts; shows the viewer's balance; sends the selected gift.
    void updateData() {}
    void updateCoin() {}
    void sendGift() {}
    // Slides out over kCloseSeconds, leaves its superview and tells the delegate.
    void dismissSelf();

private:
    void build();

    std::weak_ptr<QivGiftViewDelegate> m_delegate;
};

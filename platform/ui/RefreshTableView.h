#pragma once
#include "platform/ui/RefreshTableDelegate.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

#include <memory>

namespace lumora {

// A pull-to-refresh strip at the top (pull down) or the bottom (pull up) of a scroll view. The
// owner passes its scroll view's did-scroll and did-end-dragging events in; pulled past
// kThreshold and let go, the strip tells the delegate, shows its spinner and holds the content
// open by kLoadingInset until the owner says loading finished.
class RefreshTableView : public UIView {
public:
    static constexpr CGFloat kThreshold = 65;
    static constexpr CGFloat kLoadingInset = 60;
    enum class State { Normal, Pulling, Loading };

    RefreshTableView(const CGRect& frame, RefreshTablePosition position);

    RefreshTablePosition position() const { return m_position; }
    State state() const { return m_state; }
    std::shared_ptr<RefreshTableDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RefreshTableDelegate> delegate) { m_delegate = std::move(delegate); }

    void refreshLastUpdatedDate();
    void scrollViewDidScroll(UIScrollView& scrollView);
    void scrollViewDidEndDragging(UIScrollView& scrollView);
    void dataSourceDidFinishLoading(UIScrollView& scrollView);

private:
    // How far the content is pulled beyond this strip's edge (positive while pulled).
    CGFloat pulled(const UIScrollView& scrollView) const;
    void setLoadingInset(UIScrollView& scrollView, CGFloat inset);
    void setState(State state);
    bool delegateIsLoading();

    RefreshTablePosition m_position;
    State m_state = State::Normal;
    std::weak_ptr<RefreshTableDelegate> m_delegate;
    std::shared_ptr<UILabel> m_statusLabel;
    std::shared_ptr<UILabel> m_dateLabel;
    std::shared_ptr<UIActivityIndicatorView> m_spinner;
};

} // namespace lumora

/*
 * Runs a pull-to-refresh strip as a three-state machine fed by its owner's scroll events. A drag
 * past the threshold turns Normal into Pulling; letting go there starts Loading, opens the content
 * inset and tells the delegate; dataSourceDidFinishLoading brings back Normal and closes the
 * inset. Both edges share this code because pulled turns either one into a positive distance.
 * Loading does not end by itself, so the owner must call dataSourceDidFinishLoading after each
 * trigger.
 */
#include "platform/ui/RefreshTableView.h"

#include "platform/foundation/DateFormat.h"

#include <algorithm>

namespace lumora {

namespace {

const char* prompt(RefreshTablePosition position, RefreshTableView::State state)
{
    bool top = position == RefreshTablePositionTop;
    switch (state) {
    case RefreshTableView::State::Pulling: return top ? "松开即可刷新" : "松开即可加载更多";
    case RefreshTableView::State::Loading: return "正在载入...";
    default: return top ? "下拉刷新" : "上拉加载更多";
    }
}

} // namespace

RefreshTableView::RefreshTableView(const CGRect& frame, RefreshTablePosition position)
    : UIView(frame), m_position(position), m_statusLabel(std::make_shared<UILabel>()),
      m_dateLabel(std::make_shared<UILabel>()),
      m_spinner(std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray))
{
    setBackgroundColor(UIColor::rgb255(244, 238, 230));
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The texts sit at the strip's edge that the content is pulled away from.
    CGFloat w = frame.size.width, edge = position == RefreshTablePositionTop ? frame.size.height - 48 : 8;
    // In a top strip 65 high the status starts at 17 and the date at 37, which leaves 8 points
    // free below them.
    m_statusLabel->setFrame(CGRectMake(0, edge, w, 20));
    m_statusLabel->setFont(UIFont::boldSystemFontOfSize(13));
    m_dateLabel->setFrame(CGRectMake(0, edge + 20, w, 20));
    m_dateLabel->setFont(UIFont::systemFontOfSize(12));
    for (auto& label : {m_statusLabel, m_dateLabel}) {
        label->setTextColor(UIColor::rgb255(85, 85, 85));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        addSubview(label);
    }
    m_spinner->setFrame(CGRectMake(25, edge + 10, 20, 20));
    addSubview(m_spinner);
    // No delegate can be set yet, so the date line stays empty until it is refreshed later.
    setState(State::Normal);
}

void RefreshTableView::refreshLastUpdatedDate()
{
    auto d = delegate();
    auto date = d ? d->refreshTableLastUpdated(this) : std::nullopt;
    m_dateLabel->setText(date ? "最后更新: " + formatDate(*date, "yyyy-MM-dd HH:mm") : std::string());
}

void RefreshTableView::setState(State state)
{
    m_state = state;
    m_statusLabel->setText(prompt(m_position, state));
    if (state == State::Loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    if (state == State::Normal)
        refreshLastUpdatedDate();
}

bool RefreshTableView::delegateIsLoading()
{
    auto d = delegate();
    return d && d->refreshTableIsLoading(this);
}

CGFloat RefreshTableView::pulled(const UIScrollView& s) const
{
    CGFloat offset = s.contentOffset().y;
    if (m_position == RefreshTablePositionTop)
        return -offset;
    CGFloat height = s.bounds().height();
    // Content shorter than the view counts as filling it. View height 400, content 1000 and offset
    // 670 give 70; content 300 and offset 70 give 70 as well.
    return offset + height - std::max(s.contentSize().height, height);
}

// The bottom strip of content shorter than its view also needs the gap below the content.
void RefreshTableView::setLoadingInset(UIScrollView& s, CGFloat inset)
{
    // For the bottom strip, view height 400, content 300 and inset 60 give a bottom inset of 160.
    UIEdgeInsets insets = s.contentInset();
    if (m_position == RefreshTablePositionTop)
        insets.top = inset;
    else
        insets.bottom = inset > 0 ? inset + std::max(0.0, s.bounds().height() - s.contentSize().height) : 0;
    s.setContentInset(insets);
}

void RefreshTableView::scrollViewDidScroll(UIScrollView& s)
{
    if (m_state == State::Loading) {
        // The inset follows the content: 30 while pulled by 30, and 0 once the strip is scrolled
        // away.
        setLoadingInset(s, std::clamp(pulled(s), 0.0, kLoadingInset));
        return;
    }
    if (!s.isDragging())
        return;
    bool loading = delegateIsLoading();
    CGFloat distance = pulled(s);
    if (m_state == State::Pulling && distance < kThreshold && distance > 0 && !loading)
        setState(State::Normal);
    else if (m_state == State::Normal && distance > kThreshold && !loading)
        setState(State::Pulling);
}

void RefreshTableView::scrollViewDidEndDragging(UIScrollView& s)
{
    if (m_state == State::Loading || pulled(s) <= kThreshold || delegateIsLoading())
        return;
    // Loading is set first so that a scroll event raised by the inset change takes the loading
    // branch. The inset opens before the delegate is told, so a delegate that finishes inside the
    // call closes it last.
    setState(State::Loading);
    setLoadingInset(s, kLoadingInset);
    if (auto d = delegate())
        d->refreshTableDidTrigger(this, m_position);
}

void RefreshTableView::dataSourceDidFinishLoading(UIScrollView& s)
{
    // Leaving Loading first keeps a scroll event during the inset change from opening the inset
    // again.
    setState(State::Normal);
    setLoadingInset(s, 0);
    CGPoint offset = s.contentOffset();
    s.setContentOffset({offset.x, std::clamp(offset.y, s.minimumContentOffset().y, s.maximumContentOffset().y)});
}

} // namespace lumora

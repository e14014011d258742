/*
 * Puts a clear panel with a spinner and text over a view, takes it away again, and shows brief
 * text toasts. Callers keep no handle: show and hide both find the panel among the view's direct
 * subviews. A hide on the main thread only marks the panel and posts its removal, and a show that
 * meets a marked panel replaces it at once.
 */
#include "shell/ui/LoadingView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextLayout.h"
#include "shell/ui/LoadingIndicator.h"

using namespace lumora;

namespace LoadingView {

namespace {

// The panel remembers that a hide is on its way, so that a show in between builds a new one
// instead of keeping the one about to go.
class LoadingPanel : public UIView {
public:
    using UIView::UIView;
    bool leaving = false;
};

// A subview that shares the tag but is of another type is passed over.
std::shared_ptr<LoadingPanel> panelOf(UIView& view)
{
    for (auto& subview : view.subviews())
        if (subview->tag() == kLoadingViewTag)
            if (auto panel = std::dynamic_pointer_cast<LoadingPanel>(subview))
                return panel;
    return nullptr;
}

// Marks the panel and removes it on a later turn; main thread only.
void removeLater(UIView& view)
{
    auto panel = panelOf(view);
    if (!panel)
        return;
    panel->leaving = true;
    // The task holds the panel, weakly, and not the view, so it cannot take away a newer panel
    // that a show has put up meanwhile.
    RunLoop::main().post([weak = std::weak_ptr<LoadingPanel>(panel)] {
        if (auto p = weak.lock())
            p->removeFromSuperview();
    });
}

} // namespace

void showLoadingView(UIView& view)
{
    showLoadingViewWithString(view, kLoadingText);
}

void showLoadingViewWithString(UIView& view, const std::string& text)
{
    if (auto old = panelOf(view)) {
        if (!old->leaving)
            return;
        old->removeFromSuperview();
    }
    const CGRect bounds = view.bounds();
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(13);
    style.constraint = CGSizeMake(bounds.size.width - 100, bounds.size.height);
    style.lineBreakMode = NSLineBreakByWordWrapping;
    const CGFloat textWidth = text.empty() ? 0 : TextLayout::measure(text, style).width;

    auto panel = std::make_shared<LoadingPanel>(bounds);
    panel->setBackgroundColor(UIColor::clearColor());
    panel->setTag(kLoadingViewTag);
    view.addSubview(panel);

    // At a view width of 320 and a text 80 wide, x is 110: the spinner covers 110 to 130 and the
    // label starts at 135.
    const CGFloat x = (bounds.size.width - (textWidth + 20)) * 0.5;
    const CGFloat y = panel->center().y - 10;
    auto indicator = LoadingIndicator::addTo(*panel, CGRectMake(x, y, 20, 20), CGRectMake(x + 25, y, 90, 20), text,
                                             UIActivityIndicatorViewStyleGray);
    // addTo sets 14 points, but the width above was measured at 13.
    indicator.label->setFont(UIFont::systemFontOfSize(13));
    indicator.spinner->startAnimating();
}

void hideLoadingView(UIView& view)
{
    if (RunLoop::isMainThread()) {
        removeLater(view);
        return;
    }
    // From another thread only a weak handle is taken here; the subviews are searched on the main
    // loop, and a view destroyed by then is skipped.
    RunLoop::main().post([weak = view.weak_from_this()] {
        if (auto v = weak.lock())
            if (auto panel = panelOf(*v))
                panel->removeFromSuperview();
    });
}

void showHudMessage(UIView& view, const std::string& text)
{
    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(ProgressHUDModeText);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(40);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.5);
}

} // namespace LoadingView

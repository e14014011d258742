/*
 * Stacks a spinner and two labels in a box that layoutSubviews measures and drawRect paints behind
 * them. Setters only store a value and ask for a new layout. Visibility is the view's alpha: show
 * and hide change it, and done runs after a hide to remove the view if asked and tell the
 * delegate. Both share a generation counter, by which the end of a fade learns whether it is still
 * wanted.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIGraphics.h"

#include <cairo.h>

#include <cmath>

namespace lumora {

namespace {
constexpr CGFloat kHudPadding = 4;
constexpr CGFloat kCornerRadius = 10;
}

ProgressHUD::ProgressHUD(const CGRect& frame)
    : UIView(frame), m_indicator(std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhiteLarge)),
      m_label(std::make_shared<UILabel>()), m_details(std::make_shared<UILabel>())
{
    // A new HUD stays invisible until show is called, even once it is in a view.
    setAlpha(0);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_indicator->startAnimating();
    m_label->setFont(UIFont::boldSystemFontOfSize(16));
    m_details->setFont(UIFont::boldSystemFontOfSize(12));
    m_details->setNumberOfLines(0);
    m_details->setLineBreakMode(NSLineBreakByWordWrapping);
    for (auto& label : {m_label, m_details}) {
        label->setTextColor(UIColor::whiteColor());
        label->setTextAlignment(NSTextAlignmentCenter);
    }
    addSubview(m_indicator);
    addSubview(m_label);
    addSubview(m_details);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(UIView& view, bool animated)
{
    auto hud = std::make_shared<ProgressHUD>(view.bounds());
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

bool ProgressHUD::hideHUDForView(UIView& view, bool animated)
{
    const auto& subviews = view.subviews();
    // Later subviews lie in front, so the search runs backwards to meet the topmost HUD first.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) {
            // This must come before hide, which without animation runs done at once and reads the
            // flag there. Returning straight after matters too, as the removal may change the list
            // being walked.
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hide(animated);
            return true;
        }
    }
    return false;
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    m_mode = mode;
    m_indicator->setHidden(mode != ProgressHUDModeIndeterminate);
    setNeedsLayout();
}

void ProgressHUD::setLabelText(const std::string& text)
{
    m_label->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text)
{
    m_details->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setMargin(CGFloat margin)
{
    m_margin = margin;
    setNeedsLayout();
}

void ProgressHUD::setXOffset(CGFloat x)
{
    m_offset.x = x;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(CGFloat y)
{
    m_offset.y = y;
    setNeedsLayout();
}

void ProgressHUD::show(bool animated)
{
    ++m_generation;
    if (animated)
        UIView::animateWithDuration(kAnimationDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated)
{
    // If this hide takes generation 5 and a show follows during the fade, the counter becomes 6;
    // the fade's end then sees 5 and skips done, so the HUD stays. The captured `self` keeps the
    // HUD alive until that end, and needs it to be owned by a shared_ptr.
    unsigned generation = ++m_generation;
    if (!animated) {
        setAlpha(0);
        done();
        return;
    }
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    UIView::animateWithDuration(kAnimationDuration, [this] { setAlpha(0); }, [self, generation](bool) {
        if (self->m_generation == generation)
            self->done();
    });
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    // The generation is taken when the delayed hide runs, not here, so a show during the wait does
    // not call it off.
    RunLoop::main().performAfter<ProgressHUD>(seconds(afterDelay),
                                              std::static_pointer_cast<ProgressHUD>(shared_from_this()),
                                              "hideDelayed", [animated](ProgressHUD& hud) { hud.hide(animated); });
}

void ProgressHUD::done()
{
    // The superview may hold the last reference, so this one keeps the HUD alive for the delegate
    // call after the removal.
    auto keep = weak_from_this().lock();
    if (m_removeOnHide)
        removeFromSuperview();
    if (auto d = delegate())
        d->hudWasHidden(this);
}

// The spinner, the label and the details, stacked and centred in a box `margin` larger.
void ProgressHUD::layoutSubviews()
{
    const CGRect b = bounds();
    // Two margins lie inside the box and two outside it: in a view 320 wide with margin 20 the
    // content gets at most 240, the box at most 280, which leaves 20 on either side when it is
    // centred.
    const CGFloat maxWidth = std::max(0.0, b.width() - 4 * m_margin);
    auto clamp = [&](CGSize s) { return CGSize{std::min(s.width, maxWidth), s.height}; };
    CGSize spinner = m_mode == ProgressHUDModeIndeterminate ? m_indicator->bounds().size : CGSize{};
    CGSize label = m_label->text().empty() ? CGSize{} : clamp(m_label->sizeThatFits({}));
    CGSize details = m_details->text().empty() ? CGSize{} : clamp(m_details->sizeThatFits({maxWidth, 0}));

    CGFloat width = std::max({spinner.width, label.width, details.width});
    CGFloat height = 0;
    // Padding goes only between parts that have a height: a spinner of 37 and a label of 19
    // without details make 37 + 4 + 19 = 60, and margins of 20 make the box 100 high.
    for (CGSize s : {spinner, label, details})
        if (s.height > 0)
            height += (height > 0 ? kHudPadding : 0) + s.height;
    m_box = CGRectMake(std::round(b.midX() + m_offset.x - width / 2 - m_margin),
                       std::round(b.midY() + m_offset.y - height / 2 - m_margin), width + 2 * m_margin,
                       height + 2 * m_margin);
    CGFloat y = m_box.minY() + m_margin;
    auto place = [&](UIView& view, CGSize s) {
        view.setFrame(CGRectMake(std::round(m_box.midX() - s.width / 2), y, s.width, s.height));
        // A part without height gets an empty frame and moves nothing below it, in step with the
        // height added up above.
        if (s.height > 0)
            y += s.height + kHudPadding;
    };
    place(*m_indicator, spinner);
    place(*m_label, label);
    place(*m_details, details);
    // The box is painted by this view, not by a subview, so a changed box needs a redraw.
    setNeedsDisplay();
}

void ProgressHUD::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || m_box.isEmpty())
        return;
    addRoundedRect(cr, m_box, kCornerRadius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_fill(cr);
}

} // namespace lumora

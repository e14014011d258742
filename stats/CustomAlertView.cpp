/*
 * Builds, animates and closes a dialog whose layout is worked out from the screen and the content
 * when it is shown. show calls buildDialog, which fills a scroll view with the container and adds
 * the title and buttons around it, then puts the dialog in the parent view or, without one, in the
 * key window. Notifications registered by observe turn or move the box while it is up. A tap runs
 * close before the listeners are told, and m_closing then keeps later notices from touching the
 * fading box.
 */
#include "stats/CustomAlertView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CGPath.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

using namespace lumora;

namespace customalert {

constexpr UIColor kLineGrey = UIColor::rgb255(198, 198, 198);
constexpr UIColor kButtonTitle{0, 0.5, 1};
constexpr UIColor kButtonHighlighted{0.2, 0.2, 0.2, 0.5};
constexpr UIColor kButtonPressed = UIColor::rgb255(235, 235, 235);
constexpr CGFloat kCornerRadius = 7;
constexpr double kStartScale = 1.3;
constexpr double kEndScale = 0.6;

// The box's face: a vertical gradient of three greys inside the rounded box.
class GradientFace : public UIView {
public:
    using UIView::UIView;
    void drawRect(const CGRect&) override
    {
        cairo_t* cr = UIGraphicsGetCurrentContext();
        const CGRect box = bounds();
        cairo_save(cr);
        cairo_new_path(cr);
        const double r = kCornerRadius, x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
        // cairo_arc joins each arc to the current point with a straight line, so the four corners,
        // taken clockwise from the top right, also draw the sides between them. The new path above
        // keeps the first arc from being joined to an older point.
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
        const double greys[] = {218 / 255.0, 233 / 255.0, 218 / 255.0};
        for (int i = 0; i < 3; ++i)
            cairo_pattern_add_color_stop_rgb(gradient, i / 2.0, greys[i], greys[i], greys[i]);
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
        cairo_restore(cr);
    }
};

// The rotation that shows the dialog upright in the status bar's orientation.
double angleFor(UIInterfaceOrientation orientation)
{
    switch (orientation) {
    case UIInterfaceOrientationPortraitUpsideDown:
        return M_PI;
    case UIInterfaceOrientationLandscapeRight:
        return M_PI / 2;
    case UIInterfaceOrientationLandscapeLeft:
        return 3 * M_PI / 2;
    default:
        return 0;
    }
}

UIInterfaceOrientation statusBarOrientation()
{
    return UIDevice::interfaceOrientationFor(UIDevice::currentDevice().orientation());
}

bool isLandscape(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight;
}

std::vector<std::weak_ptr<CustomAlertView>>& shownDialogs()
{
    // Weak entries, so the list keeps no dialog alive; visibleDialogs is where the stale ones are
    // dropped.
    static std::vector<std::weak_ptr<CustomAlertView>> dialogs;
    return dialogs;
}

} // namespace customalert

using namespace customalert;

// Registers nothing itself: shared_from_this needs an owning shared_ptr, so the init functions
// call observe after make_shared. A dialog made directly would miss the orientation and keyboard
// notices.
CustomAlertView::CustomAlertView() : UIView(UIScreen::mainScreen().bounds()) {}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithTitle(const std::string& title, const std::string& message,
                                                                std::weak_ptr<CustomAlertViewDelegate> delegate,
                                                                std::vector<std::string> buttonTitles)
{
    auto dialog = std::make_shared<CustomAlertView>();
    dialog->title = title;
    dialog->message = message;
    dialog->delegate = std::move(delegate);
    dialog->buttonTitles = std::move(buttonTitles);
    dialog->messageTextAlignment = NSTextAlignmentCenter;
    dialog->observe();
    return dialog;
}

std::shared_ptr<CustomAlertView> CustomAlertView::init()
{
    auto dialog = std::make_shared<CustomAlertView>();
    dialog->observe();
    return dialog;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithParentView(const std::shared_ptr<UIView>& parentView)
{
    auto dialog = init();
    if (parentView) {
        dialog->setFrame(parentView->frame());
        dialog->parentView = parentView;
    }
    return dialog;
}

// Held weakly, so the registrations go with the dialog.
void CustomAlertView::observe()
{
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<CustomAlertView>(self, [](CustomAlertView& d, const Notification&) { d.orientationChanged(); },
                                        UIDeviceOrientationDidChangeNotification);
    center.addObserver<CustomAlertView>(self, [](CustomAlertView& d, const Notification&) { d.keyboardMoved(true); },
                                        UIKeyboardWillShowNotification);
    center.addObserver<CustomAlertView>(self, [](CustomAlertView& d, const Notification&) { d.keyboardMoved(false); },
                                        UIKeyboardWillHideNotification);
}

CGSize CustomAlertView::screenSize() const
{
    CGSize size = UIScreen::mainScreen().bounds().size;
    // The bounds are taken as portrait ones: 320 by 480 becomes 480 by 320 in landscape, the size
    // the turned dialog has to fill.
    if (isLandscape(statusBarOrientation()))
        std::swap(size.width, size.height);
    return size;
}

std::shared_ptr<UIView> CustomAlertView::makeMessageLabel()
{
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::fontWithName("Helvetica", 16));
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakByWordWrapping);
    label->setTextAlignment(static_cast<NSTextAlignment>(messageTextAlignment));
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(message);
    // The 10000 is only a bound for measuring, so a long message gets its full height here and is
    // fitted to the screen by the scroll view later.
    CGFloat height = label->sizeThatFits(CGSizeMake(kMessageWidth, 10000)).height;
    if (title.empty())
        height += 40;
    label->setFrame(CGRectMake(10, 0, kMessageWidth, height));
    return label;
}

void CustomAlertView::buildDialog()
{
    // A container set before show is used in place of the message label, and its frame height must
    // already be right, as the layout below is derived from it.
    if (!containerView)
        containerView = makeMessageLabel();
    const bool hasButtons = !buttonTitles.empty();
    const CGFloat buttonHeight = hasButtons ? kButtonHeight : 0;
    const CGFloat separator = hasButtons ? kSeparatorHeight : 0;
    const CGFloat titleHeight = title.empty() ? 0 : kTitleHeight;
    const CGFloat extra = !title.empty() && !message.empty() ? kTitleMessageGap : 0;
    const CGFloat contentHeight = containerView->frame().size.height;
    const CGFloat dialogHeight = contentHeight + buttonHeight + separator + titleHeight + extra;

    const CGSize screen = screenSize();
    setFrame(CGRectMake(0, 0, screen.width, screen.height));
    // Caps the box, not the content. On a 480-high screen, a titled message 500 high with buttons
    // needs 500 + 50 + 1 + 55 + 20 = 626, and the box stops at 430. The scroll view then gets 430
    // - 106 = 324 for a content of 520, and the rest scrolls.
    const CGFloat boxHeight = std::min(dialogHeight, screen.height - kScreenMargin);
    dialogView = std::make_shared<UIView>(
        CGRectMake((screen.width - kWidth) / 2, (screen.height - boxHeight) / 2, kWidth, boxHeight));
    auto& layer = dialogView->layer();
    layer.setCornerRadius(kCornerRadius);
    layer.setBorderWidth(1);
    layer.setBorderColor(kLineGrey);
    layer.setShadowColor(UIColor::blackColor());
    layer.setShadowRadius(12);
    layer.setShadowOpacity(0.1);
    layer.setShadowOffset(CGSizeMake(-6, -6));
    auto outline = std::make_shared<CGPath>();
    outline->addRoundedRect(CGRectMake(0, 0, kWidth, boxHeight), kCornerRadius);
    layer.setShadowPath(outline);

    // Added first so that it lies behind the content; its clear background lets the corners
    // outside the arcs show through.
    auto face = std::make_shared<GradientFace>(CGRectMake(0, 0, kWidth, boxHeight));
    face->setBackgroundColor(UIColor::clearColor());
    dialogView->addSubview(face);

    const CGFloat below = titleHeight + separator + buttonHeight;
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, titleHeight, kWidth, boxHeight - below));
    m_scrollView->setContentSize(CGSizeMake(kWidth, dialogHeight - below));
    m_scrollView->setClipsToBounds(true);
    m_scrollView->addSubview(containerView);
    dialogView->addSubview(m_scrollView);

    if (!title.empty()) {
        auto titleLabel = std::make_shared<UILabel>(CGRectMake(0, 0, kWidth, kTitleHeight));
        titleLabel->setFont(UIFont::fontWithName("Helvetica-Bold", 20));
        titleLabel->setTextAlignment(NSTextAlignmentCenter);
        titleLabel->setBackgroundColor(UIColor::clearColor());
        titleLabel->setText(title);
        dialogView->addSubview(titleLabel);
    }
    if (hasButtons)
        addButtons(boxHeight - buttonHeight);
    addSubview(dialogView);
}

void CustomAlertView::addButtons(CGFloat top)
{
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    auto line = std::make_shared<UIView>(CGRectMake(0, top - kSeparatorHeight, kWidth, kSeparatorHeight));
    line->setBackgroundColor(kLineGrey);
    dialogView->addSubview(line);
    // Two buttons get 145 each; buildDialog calls this only when there are titles, so the division
    // is not by zero.
    const CGFloat width = kWidth / buttonTitles.size();
    m_buttons.clear();
    for (size_t i = 0; i < buttonTitles.size(); ++i) {
        auto button = std::make_shared<UIButton>(CGRectMake(i * width, top, width, kButtonHeight));
        button->setTag(static_cast<int>(i));
        button->setTitle(buttonTitles[i], UIControlStateNormal);
        button->setTitleColor(kButtonTitle, UIControlStateNormal);
        button->setTitleColor(kButtonHighlighted, UIControlStateHighlighted);
        button->titleLabel().setFont(UIFont::fontWithName("Helvetica", 20));
        button->setBackgroundColor(UIColor::clearColor());
        button->addTarget(self, &CustomAlertView::buttonTouchDown, UIControlEventTouchDown);
        button->addTarget(self, &CustomAlertView::buttonTouchEnded,
                          UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
        button->addTarget(self, &CustomAlertView::buttonTouchUpInside, UIControlEventTouchUpInside);
        dialogView->addSubview(button);
        m_buttons.push_back(button);
        if (i > 0) {
            // Added after its button, so it stays visible over that button's left edge.
            auto between = std::make_shared<UIView>(CGRectMake(i * width, top, kSeparatorHeight, kButtonHeight));
            between->setBackgroundColor(kLineGrey);
            dialogView->addSubview(between);
        }
    }
}

void CustomAlertView::show()
{
    buildDialog();
    dialogView->setAlpha(0.5);
    dialogView->setTransform(CGAffineTransformMakeScale(kStartScale, kStartScale));
    setBackgroundColor(UIColor::clearColor());
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    if (auto parent = parentView.lock()) {
        m_hasParent = true;
        parent->addSubview(self);
    } else if (auto window = UIWindow::keyWindow()) {
        // The rotation comes after buildDialog has set the frame, as UIKit leaves the frame
        // undefined for a rotated view. A landscape 480 by 320 dialog given a quarter turn then
        // covers a 320 by 480 window, once centred on it.
        setTransform(CGAffineTransformMakeRotation(angleFor(statusBarOrientation())));
        setCenter(window->center());
        window->addSubview(self);
    } else {
        return;
    }
    shownDialogs().push_back(self);
    UIView::animateWithDuration(kAnimationSeconds, [self] {
        self->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
        self->dialogView->setAlpha(1);
        self->dialogView->setTransform(CGAffineTransformIdentity);
    });
}

void CustomAlertView::close()
{
    if (m_closing)
        return;
    // Set before the animation, so a second close cannot start another one, and visibleDialogs
    // stops listing the dialog while it is still fading.
    m_closing = true;
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    UIView::animateWithDuration(
        kAnimationSeconds,
        [self] {
            self->setBackgroundColor(UIColor::clearColor());
            if (self->dialogView) {
                self->dialogView->setTransform(CGAffineTransformMakeScale(kEndScale, kEndScale));
                self->dialogView->setAlpha(0);
            }
        },
        [self](bool) {
            // Each removal shortens subviews, which ends the loop. The captured self keeps the
            // dialog alive until this block has run.
            while (!self->subviews().empty())
                self->subviews().back()->removeFromSuperview();
            self->removeFromSuperview();
        });
}

std::vector<std::shared_ptr<CustomAlertView>> CustomAlertView::visibleDialogs()
{
    std::vector<std::shared_ptr<CustomAlertView>> visible;
    auto& shown = shownDialogs();
    std::erase_if(shown, [&](const std::weak_ptr<CustomAlertView>& weak) {
        auto dialog = weak.lock();
        // A closing dialog is not reported, yet its entry stays until the animation has taken it
        // off its superview.
        if (!dialog || !dialog->superview())
            return true;
        if (!dialog->m_closing)
            visible.push_back(dialog);
        return false;
    });
    return visible;
}

void CustomAlertView::buttonTouchDown(UIButton* button) { button->setBackgroundColor(kButtonPressed); }

void CustomAlertView::buttonTouchEnded(UIButton* button) { button->setBackgroundColor(UIColor::clearColor()); }

void CustomAlertView::buttonTouchUpInside(UIButton* button)
{
    const int index = button->tag();
    // Holds the dialog through the calls below, since a listener may drop the last other
    // reference. Closing comes first, so a listener that shows another dialog no longer finds this
    // one among visibleDialogs.
    auto self = std::static_pointer_cast<CustomAlertView>(shared_from_this());
    close();
    if (auto listener = delegate.lock())
        listener->customAlertview(*self, index);
    if (onButtonTouchUpInside)
        onButtonTouchUpInside(*self, index);
}

void CustomAlertView::orientationChanged()
{
    // show rotates only a dialog placed in a window; one in a parent view is left as its parent
    // shows it.
    if (m_hasParent || !dialogView || m_closing)
        return;
    const CGAffineTransform shown = transform();
    // The view keeps the rotation it was shown with, and the box is turned by the difference
    // inside it. For a dialog shown at 3 * pi / 2, atan2 reads back -pi / 2; in portrait the turn
    // is 0 + pi / 2, which brings the box upright. The turn replaces the box's earlier one, so
    // repeated notices do not add up.
    const double current = std::atan2(shown.b, shown.a);
    const double turn = angleFor(statusBarOrientation()) - current;
    auto box = dialogView;
    UIView::animateWithDuration(kAnimationSeconds, [box, turn] { box->setTransform(CGAffineTransformMakeRotation(turn)); });
}

void CustomAlertView::keyboardMoved(bool showing)
{
    if (!dialogView || m_closing)
        return;
    CGSize screen = screenSize();
    CGFloat keyboard = showing ? UIKeyboard::kHeight : 0;
    auto box = dialogView;
    // Centres the box in the space above the keyboard: on a 480-high screen a keyboard 200 high
    // moves the centre from 240 to 140, and hiding it moves it back.
    const CGPoint centre = CGPointMake(screen.width / 2, (screen.height - keyboard) / 2);
    UIView::animateWithDuration(kAnimationSeconds, [box, centre] { box->setCenter(centre); });
}

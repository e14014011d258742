/*
 * Builds an overlay of a full-size closing button, a bar and a login button, stacked in that
 * order. Both buttons end in actionHide, which slides the view out; the end of the animation then
 * removes it from its parent.
 */
#include "shell/ui/LiveNotLoginView.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/CommonAnimation.h"

using namespace lumora;

std::shared_ptr<LiveNotLoginView> LiveNotLoginView::initWithFrame(const CGRect& frame)
{
    // Building needs shared_from_this, which works only once a shared_ptr owns the view, so it
    // cannot happen in the constructor.
    auto view = std::make_shared<LiveNotLoginView>(frame);
    view->build();
    return view;
}

void LiveNotLoginView::build()
{
    auto self = std::static_pointer_cast<LiveNotLoginView>(shared_from_this());
    const CGSize size = bounds().size;
    setBackgroundColor(UIColor::clearColor());

    // Added first so that it lies beneath the login button, which thus gets its own taps.
    auto hide = UIButton::buttonWithType(UIButtonTypeCustom);
    hide->setFrame(bounds());
    hide->addTarget(self, &LiveNotLoginView::actionHide, UIControlEventTouchUpInside);
    addSubview(hide);

    auto bar = std::make_shared<UIImageView>(
        CGRectMake(0, size.height - kBarHeight, UIScreen::mainScreen().bounds().size.width, kBarHeight));
    bar->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/notloginbg"));
    addSubview(bar);

    auto login = UIButton::buttonWithType(UIButtonTypeCustom);
    // Leaves 12 points above and below within the 49-point bar: in a view 480 high the bar starts
    // at 431 and the button spans 443 to 468.
    login->setFrame(CGRectMake(240, size.height - 37, 70, 25));
    login->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/loginorregbtnn"), UIControlStateNormal);
    login->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/loginorregbtnp"), UIControlStateHighlighted);
    login->addTarget(self, &LiveNotLoginView::actionLogin, UIControlEventTouchUpInside);
    addSubview(login);
}

void LiveNotLoginView::actionLogin(UIButton* sender)
{
    if (auto delegate = m_delegate())
        delegate->login();
    // The overlay closes even when the delegate is gone.
    actionHide(sender);
}

void LiveNotLoginView::actionHide(UIButton*)
{
    // The callback holds this reference, so the view outlives the slide even if its parent lets go
    // of it earlier.
    auto self = std::static_pointer_cast<LiveNotLoginView>(shared_from_this());
    CommonAnimation::DisappearFromBottom(
        kSlideSeconds, self, "notLoginHide", self,
        [self](const std::string& animationID, bool finished, void* context) {
            self->animationEventStop(animationID, finished, context);
        });
}

// Ignores whether the animation finished, so an interrupted slide removes the view too.
void LiveNotLoginView::animationEventStop(const std::string&, bool, void*) { removeFromSuperview(); }

/*
 * Lays out the action buttons under an unfolded row and turns a tap into a delegate call. Each
 * button's tag names the action, while the strip's own tag names the row. The opener therefore has
 * to set the strip's tag before a tap can report the right row.
 */
#include "room/AudienceUnfoldView.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace {

// Taken off the strip's height to get the panel's: 84 for an admin leaves 78, room for the second
// button row, which ends at 39 + 33 = 72. A viewer's 45 leaves 39, and the single row ends at 36.
constexpr CGFloat kNotchHeight = 6;
constexpr CGSize kButtonSize = {39, 33};

} // namespace

std::shared_ptr<AudienceUnfoldView> AudienceUnfoldView::initWithFrame(const CGRect& frame, bool admin,
                                                                       std::weak_ptr<AudienceUnfoldViewDelegate> delegate)
{
    auto view = std::make_shared<AudienceUnfoldView>(frame);
    view->m_delegate = std::move(delegate);
    // Building waits until the shared pointer exists, because addButton calls shared_from_this(),
    // which can't work inside the constructor.
    view->build(admin);
    return view;
}

void AudienceUnfoldView::build(bool admin)
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto notch = std::make_shared<UIImageView>(CGRectMake(22, 0, 15, kNotchHeight));
    notch->setImage(BundleImage::named("unfoldarrow"));
    addSubview(notch);

    auto panel = std::make_shared<UIView>(CGRectMake(0, kNotchHeight, width, frame().size.height - kNotchHeight));
    panel->setBackgroundColor(UIColor::rgb255(154, 159, 168));
    addSubview(panel);
    addButton(*panel, File, {15, 3}, "audiencefilebtnn", "audiencefilebtnp");
    addButton(*panel, Gift, {79, 3}, "audiencegiftbtnn", "audiencegiftbtnp");
    addButton(*panel, Chat, {143, 3}, "audiencechatbtnn", "audiencechatbtnp");
    // Buttons stand 64 points apart, at 15, 79, 143, 207 and 271. An admin's two extra buttons
    // take the last two places, so Warn moves to a second row; for other viewers it takes the
    // place at 207.
    if (admin) {
        addButton(*panel, Kickout, {207, 3}, "kickoutbtnn", "kickoutbtnp");
        // This pair is drawn the other way round: the "p" picture is the resting one.
        addButton(*panel, Banspeak, {271, 3}, "banspeakbtnp", "banspeakbtnn");
        addButton(*panel, Warn, {15, 39}, "audiencewarnbtnn", "audiencewarnbtnp");
    } else {
        addButton(*panel, Warn, {207, 3}, "audiencewarnbtnn", "audiencewarnbtnp");
    }
}

void AudienceUnfoldView::addButton(UIView& panel, Button tag, CGPoint origin, const char* normal, const char* pressed)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(origin.x, origin.y, kButtonSize.width, kButtonSize.height));
    button->setTag(tag);
    // Keeps two buttons of the strip from being pressed at the same time.
    button->setExclusiveTouch(true);
    button->setImage(BundleImage::named(normal), UIControlStateNormal);
    button->setImage(BundleImage::named(pressed), UIControlStateHighlighted);
    button->addTarget(std::static_pointer_cast<AudienceUnfoldView>(shared_from_this()), &AudienceUnfoldView::buttonTapped,
                      UIControlEventTouchUpInside);
    panel.addSubview(button);
}

void AudienceUnfoldView::buttonTapped(UIButton* sender)
{
    // The locked pointer keeps the delegate alive through the call, even if the action makes
    // others let go of it.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // This is the strip's tag, not the button's: with the strip tagged 4, a tap on Gift calls
    // actionSendGift(4).
    const int row = tag();
    switch (sender->tag()) {
    case File: return delegate->actionFile(row);
    case Gift: return delegate->actionSendGift(row);
    case Chat: return delegate->actionChat(row);
    case Kickout: return delegate->actionKickout(row);
    case Banspeak: return delegate->actionBanspeak(row);
    case Warn: return delegate->actionWarn(row);
    }
}

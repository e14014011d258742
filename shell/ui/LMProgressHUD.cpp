/*
 * Every message is made by the overload that takes `yOffset`; the others only choose the parent,
 * add a tag or clear earlier messages first. Each message schedules its own hiding when it is
 * made, so callers need not close it.
 */
#include "shell/ui/LMProgressHUD.h"

#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWindow.h"

#include <vector>

using namespace lumora;

std::shared_ptr<ProgressHUD> LMProgressHUD::showMessage(const std::string& text, UIView& parentView,
                                                        std::weak_ptr<ProgressHUDDelegate> delegate)
{
    // The 0.0 picks the overload with an offset and leaves the message unshifted.
    return showMessage(text, parentView, 0.0, std::move(delegate));
}

std::shared_ptr<ProgressHUD> LMProgressHUD::showMessage(const std::string& text, UIView& parentView,
                                                        std::weak_ptr<ProgressHUDDelegate> delegate, int tag)
{
    auto hud = showMessage(text, parentView, 0.0, std::move(delegate));
    hud->setTag(tag);
    return hud;
}

std::shared_ptr<ProgressHUD> LMProgressHUD::showMessage(const std::string& text, UIView& parentView, double yOffset,
                                                        std::weak_ptr<ProgressHUDDelegate> delegate)
{
    auto hud = ProgressHUD::showHUDAddedTo(parentView, true);
    // Set before the hide is scheduled, so that the delegate is in place when the message goes.
    hud->setDelegate(std::move(delegate));
    hud->setMode(ProgressHUDModeText);
    hud->setDetailsLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(yOffset);
    // Without this the hidden HUD would stay among the parent's subviews, and messages would pile
    // up there.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kMessageSeconds);
    UIAlertView::keepInSight(*hud);
    return hud;
}

std::shared_ptr<ProgressHUD> LMProgressHUD::showMessageWhereSeen(const std::string& text, UIView& preferred,
                                                                 std::weak_ptr<ProgressHUDDelegate> delegate)
{
    auto key = UIWindow::keyWindow();
    // `preferred` also serves when there is no key window, even though it is in no window itself;
    // the key window is dereferenced only when it exists.
    UIView& parent = preferred.window() || !key ? preferred : *key;
    // Such news follows news of the same matter (a send being confirmed, then sent).
    return replaceMessage(text, parent, 0.0, std::move(delegate));
}

// Walks a copy of the subviews, since hiding without animation may take a HUD out of the parent
// during the loop. Only direct subviews in text mode are hidden, so a HUD in another mode, such as
// a running spinner, stays.
std::shared_ptr<ProgressHUD> LMProgressHUD::replaceMessage(const std::string& text, UIView& parentView, double yOffset,
                                                           std::weak_ptr<ProgressHUDDelegate> delegate)
{
    // The earlier message goes at once rather than fading behind the new one.
    for (const auto& view : std::vector(parentView.subviews()))
        if (auto earlier = std::dynamic_pointer_cast<ProgressHUD>(view); earlier && earlier->mode() == ProgressHUDModeText)
            earlier->hide(false);
    return showMessage(text, parentView, yOffset, std::move(delegate));
}

/*
 * Keeps one process-wide flag for whether the keyboard is up and announces changes to it. show()
 * and hide() post only on a real change, the will notification before the did one, with the same
 * end frame in both.
 */
#include "platform/ui/UIKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"

namespace lumora {

namespace {

bool g_visible = false;

void post(const char* willName, const char* didName, CGRect end)
{
    std::map<std::string, std::any> info{{UIKeyboardFrameEndUserInfoKey, end},
                                         {UIKeyboardAnimationDurationUserInfoKey, UIKeyboard::kAnimationDuration}};
    NotificationCenter::defaultCenter().postNotificationName(willName, {}, info);
    NotificationCenter::defaultCenter().postNotificationName(didName, {}, info);
}

CGRect onScreen()
{
    CGRect s = UIScreen::mainScreen().bounds();
    // On a screen 480 high the top edge is at 264; hidden, the frame moves down 216 to 480, just
    // below the screen.
    return CGRectMake(0, s.height() - UIKeyboard::kHeight, s.width(), UIKeyboard::kHeight);
}

} // namespace

bool UIKeyboard::isVisible()
{
    return g_visible;
}

CGRect UIKeyboard::frame()
{
    return g_visible ? onScreen() : onScreen().offsetBy(0, kHeight);
}

void UIKeyboard::show()
{
    if (g_visible)
        return;
    // Set before posting, so that observers asking isVisible() or frame() get the new state.
    g_visible = true;
    post(UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, onScreen());
}

void UIKeyboard::hide()
{
    if (!g_visible)
        return;
    g_visible = false;
    post(UIKeyboardWillHideNotification, UIKeyboardDidHideNotification, onScreen().offsetBy(0, kHeight));
}

} // namespace lumora

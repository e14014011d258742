#include "account/LoginViewController.h"

#include "account/PasswordCipher.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/CommonAnimation.h"

using namespace lumora;

void LoginViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("登录");
}

void LoginViewController::leftDrawerButtonPress(UIButton*)
{
    if (auto d = m_delegate.lock())
        d->loginBackAction();
    auto v = view();
    auto removeView = [v](const std::string&, bool, void*) { v->removeFromSuperview(); };
    if (isRemoveFromSuperview) {
        const CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
        UIView::animateWithDuration(
            0.5, [v, screenHeight] { v->setFrame(CGRectMake(0, screenHeight, v->frame().size.width, v->frame().size.height)); },
            [v](bool) { v->removeFromSuperview(); });
        return;
    }
    CommonAnimation::DisappearFromRight(0.35, v, "", shared_from_this(), removeView);
}

std::string LoginViewController::czmPassWord(const std::string& text, int context) const
{
    return context == 0 ? PasswordCipher::encipher(text) : PasswordCipher::decipher(text);
}

/*
 * Provides the common frame of the single-value profile editors: title bar, optional text field
 * with submit button, save result and way back. A derived editor sends its own request and hands
 * the outcome to finishSave, which on success stores the value, refreshes the opener and closes
 * the screen. After an error the editor stays open for another try.
 */
#include "account/ModifyAttributeViewController.h"

#include "account/BackButton.h"
#include "account/ChildScreens.h"
#include "account/ModifyInfoViewController.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/ServiceMessage.h"

using namespace lumora;

void ModifyAttributeViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(title());
    showBackArrow(*this);
}

std::shared_ptr<UITextField> ModifyAttributeViewController::buildFieldAndSubmit(const std::string& placeholder)
{
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto field = std::make_shared<UITextField>(CGRectMake(20, 64, 280, 40));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setBackgroundColor(UIColor::whiteColor());
    field->setPlaceholder(placeholder);
    view()->addSubview(field);
    auto submit = std::make_shared<UIButton>(CGRectMake(22, 120, 275, 43));
    submit->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    submit->setBackgroundImage(UIImage::imageNamed("submitbtnp.png"), UIControlStateHighlighted);
    submit->setBackgroundColor(UIColor::rgb255(226, 120, 60));
    submit->setTitle("提交", UIControlStateNormal);
    submit->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // actionSubmit is virtual, so the tap reaches the derived editor's version although the base
    // class is named here.
    submit->addTarget(std::static_pointer_cast<ModifyAttributeViewController>(shared_from_this()),
                      &ModifyAttributeViewController::actionSubmit, UIControlEventTouchUpInside);
    view()->addSubview(submit);
    return field;
}

void ModifyAttributeViewController::finishSave(const std::optional<Error>& error, const std::string& success,
                                               const std::string& failure, const std::function<void()>& store)
{
    if (error) {
        tell(serviceFailureText(error, failure));
        return;
    }
    tell(success);
    // The value must be stored before the refresh, because the profile editor fills its rows from
    // UserInfo. store runs before this method returns, so it may capture the caller's locals by
    // reference.
    store();
    if (auto editor = m_delegate.lock())
        editor->freshTableView();
    leftDrawerButtonPress(nullptr);
}

void ModifyAttributeViewController::leftDrawerButtonPress(UIButton*)
{
    // The flag is cleared on use: the same editor object can be opened again, and a leftover true
    // would dismiss it instead of sliding it out.
    if (isRemoveFromSuperview) {
        isRemoveFromSuperview = false;
        dismissViewControllerAnimated(true);
        return;
    }
    auto shell = AppShell::current();
    auto editor = shell ? shell->valueForKey("modifyInfoViewController") : nullptr;
    auto self = shared_from_this();
    ChildScreens::slideOut(*this, editor ? editor->view() : nullptr, 0.3, [self] { self->view()->removeFromSuperview(); });
}

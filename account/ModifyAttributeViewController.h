#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UITextField.h"
#include "shell/ui/RootViewController.h"

#include <memory>
#include <optional>
#include <string>

class ModifyInfoViewController;

// What the nickname, sex and region editors share: the profile editor that opened them, the
// reply handling of their save and the way back. The registry keeps each editor for the life of
// the process.
class ModifyAttributeViewController : public RootViewController {
public:
    // The profile editor that opened this one (not kept alive by it); none when presented by
    // the missions screen.
    virtual void freshData(std::weak_ptr<ModifyInfoViewController> opener) { m_delegate = std::move(opener); }

    void viewDidLoad() override;
    // Presented modally: dismissed, animated. Slid in: slides back to the profile editor and
    // leaves the window.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    // The submit button of the editors with a text field.
    virtual void actionSubmit(lumora::UIButton* sender) {}

protected:
    // The text field and the submit button under the title bar.
    std::shared_ptr<lumora::UITextField> buildFieldAndSubmit(const std::string& placeholder);
    virtual std::string title() const = 0;
    // Shows a message the editor's way (some editors lift their messages).
    virtual void tell(const std::string& text) { showMessage(text); }
    // The save's completion: on success the message, `store` (the new value into UserInfo),
    // the profile editor's refresh, and back; on failure the error's text or `failure`.
    void finishSave(const std::optional<lumora::Error>& error, const std::string& success, const std::string& failure,
                    const std::function<void()>& store);

    std::weak_ptr<ModifyInfoViewController> m_delegate;
};

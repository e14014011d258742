#pragma once
#include "account/ModifyAttributeViewController.h"

// The nickname editor ("修改昵称"). Only an empty field is refused: the text is sent as typed.
class ModifyNicknameViewController : public ModifyAttributeViewController {
public:
    std::shared_ptr<lumora::UITextField> nicknameTextField;

    void viewDidLoad() override;
    void actionSubmit(lumora::UIButton* sender) override;

protected:
    std::string title() const override { return "修改昵称"; }
};

#pragma once
#include "account/ModifyAttributeViewController.h"

// The region editor ("修改地区"): the text without its leading and trailing spaces and tabs,
// at most 50 characters. Its messages stand 40 points higher than the others'.
class ModifyDistrictViewController : public ModifyAttributeViewController {
public:
    static constexpr size_t kMostCharacters = 50;

    std::shared_ptr<lumora::UITextField> districtTextField;

    void viewDidLoad() override;
    void actionSubmit(lumora::UIButton* sender) override;

protected:
    std::string title() const override { return "修改地区"; }
    void tell(const std::string& text) override { showMessage(text, -40); }
};

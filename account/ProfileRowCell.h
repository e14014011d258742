#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/ui/ChosenLookCell.h"

#include <memory>
#include <string>

// A row of the profile editor: a caption on the left, an arrow on the right, and a background
// that lightens while the row is touched or selected.
class ProfileRowCell : public ChosenLookCell {
public:
    ProfileRowCell(const std::string& reuseIdentifier, double captionY, double arrowY);

    std::shared_ptr<lumora::UILabel> attrNameLabel;

protected:
    void showChosen(bool chosen) override;
};

// The avatar row.
class ModifyPhotoCell : public ProfileRowCell {
public:
    explicit ModifyPhotoCell(const std::string& reuseIdentifier);
    std::shared_ptr<lumora::UIImageView> userPhotoImgView;
};

// A row of one attribute: its caption and its value, right-aligned.
class ModifyAttrCell : public ProfileRowCell {
public:
    explicit ModifyAttrCell(const std::string& reuseIdentifier);
    std::shared_ptr<lumora::UILabel> attrValueLabel;
};

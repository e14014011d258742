#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

// A row of the settings list: icon, title, and an arrow or a value on the right.
class MoreCell : public lumora::UITableViewCell {
public:
    explicit MoreCell(std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImageView> headerMarkImgView;
    std::shared_ptr<lumora::UILabel> headerTitleLabel;
    std::shared_ptr<lumora::UIImageView> checkMarkImgView;
    std::shared_ptr<lumora::UILabel> checkMarkLabel;

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    // The background of a highlighted or selected row, else the plain one.
    void setCellSelectedBackground(bool marked);
};

// What a log-out row's owner does when the button is pressed.
class LogoutOwner {
public:
    virtual ~LogoutOwner() = default;
    virtual void actionOpt() = 0;
};

// The "退出登录" row of the settings list and the profile editor.
class ButtonCell : public lumora::UITableViewCell {
public:
    explicit ButtonCell(std::string reuseIdentifier);
    // A cell whose button is wired to actionOpt.
    static std::shared_ptr<ButtonCell> make(std::string reuseIdentifier);

    std::shared_ptr<lumora::UIButton> optBtn;
    void setParentView(std::weak_ptr<LogoutOwner> parent) { m_parentView = std::move(parent); }
    // Clears the push alias, then asks the owner to log out; nothing without an owner.
    void actionOpt(lumora::UIButton* sender);

private:
    std::weak_ptr<LogoutOwner> m_parentView;
};

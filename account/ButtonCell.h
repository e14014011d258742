#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

// The screen a button row acts for.
class ButtonCellParent {
public:
    virtual ~ButtonCellParent() = default;
    virtual void actionOpt() = 0;
};

// A table row holding one wide button, "退出登录" by default. The log-out row clears the push
// alias before its parent logs out; a row with another job leaves the alias alone.
class ButtonCell : public lumora::UITableViewCell {
public:
    static std::shared_ptr<ButtonCell> make(const std::string& reuseIdentifier, const std::string& title = "退出登录",
                                            bool clearsPushAlias = true);

    ButtonCell(const std::string& reuseIdentifier, const std::string& title, bool clearsPushAlias);

    std::shared_ptr<lumora::UIButton> optBtn;
    // The screen told actionOpt (not kept alive by the row).
    void setParentView(std::weak_ptr<ButtonCellParent> parent) { m_parentView = std::move(parent); }

    void actionOpt(lumora::UIButton* sender);

private:
    std::weak_ptr<ButtonCellParent> m_parentView;
    bool m_clearsPushAlias;
};

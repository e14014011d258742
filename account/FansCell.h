#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/ui/FansInfo.h"

#include <memory>
#include <string>

// A row of the fans list: avatar, nickname, star and rich level, and an arrow.
class FansCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellTableIdentifier";
    static constexpr lumora::CGFloat kHeight = 50;

    explicit FansCell(std::string reuseIdentifier) : FansCell(std::move(reuseIdentifier), true) {}

    std::shared_ptr<lumora::UIImageView> userImgView;
    std::shared_ptr<lumora::UILabel> nickNameLabel;
    std::shared_ptr<lumora::UIImageView> rankLevelImgView;
    std::shared_ptr<lumora::UIImageView> richLevelImgView;

    // Shows the user of the row: nickname, level images (capped at the highest drawn) and avatar.
    virtual void setRecord(const FansInfo& info);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    FansCell(std::string reuseIdentifier, bool withArrow);

private:
    // The row's background, darker while touched or selected.
    void markSelection(bool marked);
};

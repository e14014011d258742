#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// One programme of the lists: cover with its status flag, title, guest and an arrow.
class LivingStarCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LIVINGSTAR";
    static constexpr lumora::CGFloat kHeight = 70;

    LivingStarCell();
    // Fills the row from a programme record; `row` picks the placeholder cover.
    void showProgramme(const nlohmann::json& programme, int row);
    void setHighlighted(bool highlighted, bool animated = false) override;

    std::shared_ptr<lumora::UIImageView> starheadimg;
    std::shared_ptr<lumora::UIImageView> flagview;
    std::shared_ptr<lumora::UILabel> startitle;
    std::shared_ptr<lumora::UILabel> guestname;
    std::shared_ptr<lumora::UIImageView> rightimg;
    std::shared_ptr<lumora::UIImageView> bottomline;
};

#pragma once
#include "gifts/GiftRecvInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class RecvGiftViewController;

// One mission row: the kind's picture, the title and, at the right, exactly one of the receive
// button, "未完成" and the received mark. Its tag is its row.
class GiftRecvCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GiftRecvCell";
    static constexpr double kHeight = 40;

    static std::shared_ptr<GiftRecvCell> make(double width);
    explicit GiftRecvCell(double width);

    std::shared_ptr<lumora::UIImageView> giftIconImgView;
    std::shared_ptr<lumora::UILabel> giftTitleLabel;
    std::shared_ptr<lumora::UIButton> giftRecvBtn;
    std::shared_ptr<lumora::UILabel> unfinishLabel;
    std::shared_ptr<lumora::UIImageView> giftRecvedImgView;

    // The picture of a mission kind, or nothing for a kind without one.
    static std::optional<std::string> pictureOf(int giftId);
    // Not retained.
    void setParentView(std::weak_ptr<RecvGiftViewController> parent) { m_parentView = std::move(parent); }
    void setUpWithMission(const GiftRecvInfo& mission);
    // The receive button's action: hands the row to the screen.
    void actionOpt();
    // Selected or under a finger, the row shows its darker background.
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    void showTouch();

    std::weak_ptr<RecvGiftViewController> m_parentView;
};

#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/QuiltViewCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "service/SubscribeStarInfo.h"

#include <memory>
#include <string>

inline constexpr const char* AddSubscribeStarViewRefreshNotification = "AddSubscribeStarViewRefreshNotification";
inline constexpr const char* AddSubscribeStarViewShowMessageNotification = "AddSubscribeStarViewShowMessageNotification";

// The card's button: subscribed stars cancel, the others add.
class ConcernCellBtn : public lumora::UIButton {
public:
    using UIButton::UIButton;
    bool selectedStatus = false;
};

// A followed star in the add panel: its avatar and name, and one button that adds or cancels
// its start-of-show subscription. A change that succeeded asks the panel to reload the
// subscriptions; texts go out through the show-message notification.
class ConcernCell : public lumora::QuiltViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellTableIdentifier";

    // A card whose button calls actionCellBtn.
    static std::shared_ptr<ConcernCell> make(std::string reuseIdentifier);
    explicit ConcernCell(std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImageView> logoView;
    std::shared_ptr<lumora::UILabel> nameLabel;
    std::shared_ptr<ConcernCellBtn> cellBtn;
    std::shared_ptr<SubscribeStarInfo> subItem;
    // A request of this card is running.
    bool isLoading = false;

    void setCellInfo(const std::shared_ptr<SubscribeStarInfo>& star);
    void actionCellBtn(lumora::UIButton* sender);
    static void showMessage(const std::string& text);

private:
    void showSubscribed(bool subscribed);
    void markSubscribed(SubscribeStarInfo& star, bool subscribed);
    void cancelled(SubscribeStarInfo& star, const std::optional<std::string>& reply,
                   const std::optional<lumora::Error>& error);
    void added(SubscribeStarInfo& star, const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
};

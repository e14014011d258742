#pragma once
#include "account/FansCell.h"

#include "platform/ui/UIButton.h"

#include <memory>

// What a follows row asks of its list: cancel the follow of the row's user.
class FollowCellParent {
public:
    virtual ~FollowCellParent() = default;
    virtual void actionCancelWithRecord(const std::shared_ptr<FansInfo>& record) = 0;
};

// A row of the follows list: a fans row with a live mark and a cancel button. The button acts
// on the record the row shows, not on a row index, so rows that shifted after a cancel still
// cancel their own user.
class FollowCell : public FansCell {
public:
    // A cell whose cancel button calls actionCancel.
    static std::shared_ptr<FollowCell> make(std::string reuseIdentifier);
    explicit FollowCell(std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImageView> isLiveImgView;
    std::shared_ptr<lumora::UIButton> cancelButton;

    void setParentView(std::weak_ptr<FollowCellParent> parent) { m_parentView = std::move(parent); }
    // Shows the user and keeps the record for the cancel button.
    void setFollowRecord(const std::shared_ptr<FansInfo>& record);
    void actionCancel(lumora::UIButton* sender);

private:
    std::weak_ptr<FollowCellParent> m_parentView;
    std::weak_ptr<FansInfo> m_record;
};

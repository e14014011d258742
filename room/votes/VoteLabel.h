#pragma once
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

// The star's vote count over the video: a black badge with the vote icon and the number, as
// wide as the number needs.
class VoteLabel : public lumora::UIView {
public:
    static std::shared_ptr<VoteLabel> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the badge

    // Negative values show 0.
    void setVoteValue(int32_t value);
    const std::shared_ptr<lumora::UILabel>& valueLab() const { return m_valueLab; }

private:
    void build();

    std::shared_ptr<lumora::UILabel> m_valueLab;
};

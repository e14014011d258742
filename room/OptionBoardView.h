#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "room/OptionBoardViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

// The room's option board under the bottom bar: six items (broadcast, fly screen, share, this
// show's gifts, week stars, recharge) four to a row. It only tells its delegate which item
// was tapped; the room runs it.
class OptionBoardView : public lumora::UIView {
public:
    enum Item : size_t { Broadcast = 0, FlyScreen, Share, GiftTrends, WeekRank, Recharge, kItemCount };
    // The item buttons are tagged from this number on, in item order.
    static constexpr int kFirstTag = 2277;

    static std::shared_ptr<OptionBoardView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the board

    std::shared_ptr<OptionBoardViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OptionBoardViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::string>& titleList() const { return _titleList; }

    void clickOptionBtn(lumora::UIButton* sender);
    // A tap on an item's title does what its icon does.
    void clickOptionTitle(lumora::UITapGestureRecognizer* tap);

private:
    void setupViewWithFrame(const lumora::CGRect& frame);

    std::vector<std::string> _titleList;
    std::weak_ptr<OptionBoardViewDelegate> m_delegate;
};

#pragma once
#include "gifts/MyGiftInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <memory>

class QivGiftItemView;

// Told when a show-room gift tile is tapped.
class QivGiftItemViewDelegate {
public:
    virtual ~QivGiftItemViewDelegate() = default;
    virtual void QivGiftItemViewDidSelectedAtIndex(QivGiftItemView* view, int index) = 0;
};

// One tile of the show room's gift panel: the gift's picture, name, coin mark and price, under
// a button across the tile whose selected state is the tile's look. Main thread only.
class QivGiftItemView : public lumora::UIView {
public:
    static std::shared_ptr<QivGiftItemView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the tile

    void setUpWithGiftItem(const MyGiftInfo& gift);
    bool selected() const { return m_selected; }
    // Changes the look only when the value differs.
    void setSelected(bool selected);
    // The button's action: flips the look and tells the delegate.
    void actionGift();

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Not retained.
    void setDelegate(std::weak_ptr<QivGiftItemViewDelegate> delegate) { m_delegate = std::move(delegate); }

    lumora::UIButton& giftBtn() const { return *_giftBtn; }
    lumora::UIImageView& giftImageView() const { return *_giftImageView; }
    lumora::UILabel& giftName() const { return *_giftName; }
    lumora::UILabel& giftPrice() const { return *_giftPrice; }

private:
    void build();

    std::shared_ptr<lumora::UIButton> _giftBtn;
    std::shared_ptr<lumora::UIImageView> _giftImageView;
    std::shared_ptr<lumora::UILabel> _giftName;
    std::shared_ptr<lumora::UIImageView> _giftIcon;
    std::shared_ptr<lumora::UILabel> _giftPrice;
    bool m_selected = false;
    int m_index = 0;
    std::weak_ptr<QivGiftItemViewDelegate> m_delegate;
};

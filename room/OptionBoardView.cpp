/*
 * Lays out a board of six icon-and-title items and turns a tap on either part into an item index
 * for the delegate. Icons carry their index in the button's tag, while titles are looked up by
 * their text in _titleList. Both paths end in the same delegate call, and without a delegate a tap
 * does nothing. The order of _titleList, the icon numbers and the Item values have to agree, since
 * the index alone says what was tapped.
 */
#include "room/OptionBoardView.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cstdio>

using namespace lumora;

namespace {

constexpr CGSize kItemSize = {60, 75};
constexpr CGFloat kButtonSide = 48;
constexpr UIColor kTitleGrey = UIColor::rgb255(84, 84, 84);

// "VARuz_ADA_Vavazu.bundle/option_0<n>.png", or its highlighted look.
std::shared_ptr<UIImage> itemIcon(size_t item, bool highlighted)
{
    char name[64];
    // Icon files count from 1 and items from 0: item 5 highlighted gives "option_06_hl.png".
    std::snprintf(name, sizeof name, "VARuz_ADA_Vavazu.bundle/option_0%zu%s.png", item + 1, highlighted ? "_hl" : "");
    return UIImage::imageNamed(name);
}

} // namespace

std::shared_ptr<OptionBoardView> OptionBoardView::initWithFrame(const CGRect& frame)
{
    auto board = std::make_shared<OptionBoardView>(frame);
    board->setupViewWithFrame(frame);
    return board;
}

void OptionBoardView::setupViewWithFrame(const CGRect& frame)
{
    // One title for each Item value, in the same order. The texts must differ from one another,
    // because clickOptionTitle finds the item by its text.
    _titleList = {"广播", "飞屏", "分享", "本场动态", "周星动态", "充值"};
    auto background = std::make_shared<UIImageView>(bounds());
    if (auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/EmojiSource/background_emoji"))
        background->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{30, 30, 30, 30}));
    addSubview(background);

    // Four items of 60 take 240 points, and the rest is shared by five gaps: a board 320 wide gets
    // gaps of 16.
    const CGFloat gapX = (frame.size.width - 240) / 5;
    // Two rows of 75 take 150 points, with a gap above, between and below, each cut by 10 so the
    // rows sit higher. A board 216 high gets gapY 12: the rows start at 12 and 99, and 42 points
    // stay free below.
    const CGFloat gapY = (frame.size.height - 150) / 3 - 10;
    auto self = std::static_pointer_cast<OptionBoardView>(shared_from_this());
    for (size_t i = 0; i < kItemCount; ++i) {
        auto item = std::make_shared<UIView>(CGRectMake(gapX + (gapX + kItemSize.width) * (i % 4),
                                                        gapY + (gapY + kItemSize.height) * (i / 4), kItemSize.width,
                                                        kItemSize.height));
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(6, 6, kButtonSide, kButtonSide));
        button->setImage(itemIcon(i, false), UIControlStateNormal);
        button->setImage(itemIcon(i, true), UIControlStateHighlighted);
        // clickOptionBtn subtracts kFirstTag again, so tag 2280 means item 3, GiftTrends.
        button->setTag(kFirstTag + static_cast<int>(i));
        button->addTarget(self, &OptionBoardView::clickOptionBtn, UIControlEventTouchUpInside);
        item->addSubview(button);

        auto title = std::make_shared<UILabel>(CGRectMake(0, kButtonSide + 10, kItemSize.width, 18));
        title->setBackgroundColor(UIColor::clearColor());
        title->setTextAlignment(NSTextAlignmentCenter);
        // Dark on the board's light art, where white would not read.
        title->setTextColor(kTitleGrey);
        title->setFont(UIFont::systemFontOfSize(13));
        title->setText(_titleList[i]);
        // The label has to take touches itself, or the tap recognizer added below would not fire.
        title->setUserInteractionEnabled(true);
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(self, &OptionBoardView::clickOptionTitle);
        title->addGestureRecognizer(tap);
        item->addSubview(title);
        addSubview(item);
    }
}

void OptionBoardView::clickOptionBtn(UIButton* sender)
{
    if (auto d = delegate())
        d->optionBoardView(this, static_cast<size_t>(sender->tag() - kFirstTag));
}

void OptionBoardView::clickOptionTitle(UITapGestureRecognizer* tap)
{
    auto* title = dynamic_cast<UILabel*>(tap->view());
    // A view that is no label, or a text not in the list, gives end() and is not reported.
    auto item = title ? std::find(_titleList.begin(), _titleList.end(), title->text()) : _titleList.end();
    if (item != _titleList.end())
        if (auto d = delegate())
            d->optionBoardView(this, static_cast<size_t>(item - _titleList.begin()));
}

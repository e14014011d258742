/*
 * Runs the show room's gift panel: a scrolling grid of gift tiles over a balance line and a send
 * line with a count list. Taps on tiles come back through the tile delegate, which keeps one
 * index, _curSelectedItem, as the record of the choice; rows are rebuilt from it while scrolling.
 * The gift grid and the count list share this object as data source and delegate and are told
 * apart by pointer. Charging, sending and the end of closing are handed to the panel's delegate.
 */
#include "gifts/QivGiftView.h"

#include "gifts/GiftCountPresets.h"
#include "gifts/GiftLook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "service/UserInfo.h"
#include "shell/ui/SendButton.h"

#include <cmath>
#include <numbers>

using namespace lumora;
using gift_look::bundleImage;

namespace {

constexpr UIColor kListGrey = UIColor::rgb255(239, 239, 239);
constexpr const char* kGiftRowId = "QivGiftRow";
constexpr const char* kCountRowId = "QivCountRow";

// A bold label fitted to its text at (x, y).
std::shared_ptr<UILabel> fittedLabel(UIView& parent, double x, double y, const std::string& text, double size,
                                     UIColor color)
{
    // The label starts with no size and gets it from sizeToFit, so callers can place the next item
    // from its maxX as soon as this returns.
    auto label = std::make_shared<UILabel>(CGRectMake(x, y, 0, 0));
    label->setFont(UIFont::boldSystemFontOfSize(size));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(text);
    label->sizeToFit();
    parent.addSubview(label);
    return label;
}

// A 60 x 32 button with a white title on a picture stretched between 17-point caps.
template <class Button = UIButton>
std::shared_ptr<Button> lineButton(UIView& line, const std::string& title, const char* background)
{
    auto button = std::make_shared<Button>();
    button->setFrame(CGRectMake(line.frame().size.width - 70, 5, 60, 32));
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // When the picture isn't found the button stays without a background. The side caps take 34 of
    // the 60 points, and only the middle 26 stretch.
    if (auto picture = bundleImage(background))
        button->setBackgroundImage(picture->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 17, 0, 17)),
                                   UIControlStateNormal);
    line.addSubview(button);
    return button;
}

// Turns user interaction on as well, since a label ignores touches by default and its recognizer
// would not fire.
template <class Target>
void addTap(UIView& view, const std::shared_ptr<Target>& target, void (Target::*action)())
{
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(target, action);
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(tap);
}

} // namespace

std::shared_ptr<QivGiftView> QivGiftView::initWithFrame(const CGRect& frame)
{
    auto panel = std::make_shared<QivGiftView>(frame);
    panel->build();
    // Registered after build, because the callback uses _sendButton. It is handed the panel as an
    // argument and captures nothing, so the callback itself doesn't keep the panel alive.
    NotificationCenter::defaultCenter().addObserver<QivGiftView>(
        panel, [](QivGiftView& opened, const Notification&) { opened._sendButton->setEnabled(true); }, kQivSendEnded);
    return panel;
}

void QivGiftView::build()
{
    const double w = frame().size.width, h = frame().size.height;
    _numberList = giftCountPresets();
    _contentView = std::make_shared<UIView>(bounds());
    _contentView->setBackgroundColor(UIColor::clearColor());
    addSubview(_contentView);

    // A clear strip above the title: the room shows through it, and a tap on it closes the panel.
    _tapView = std::make_shared<UIView>(CGRectMake(0, 0, w, kTapBandHeight));
    _tapView->setBackgroundColor(UIColor::clearColor());
    addTap(*_tapView, self(), &QivGiftView::handleSingleTap);
    _contentView->addSubview(_tapView);

    _titleView = std::make_shared<UIView>(CGRectMake(0, kTapBandHeight, w, kTitleHeight));
    _titleView->setBackgroundColor(UIColor::blackColor());
    auto title = std::make_shared<UILabel>(CGRectMake((w - 80) / 2, (kTitleHeight - 30) / 2, 80, 30));
    title->setText("礼物");
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::boldSystemFontOfSize(20));
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setBackgroundColor(UIColor::clearColor());
    _titleView->addSubview(title);
    _contentView->addSubview(_titleView);

    const double listTop = kTapBandHeight + kTitleHeight;
    // The list takes the height left between the title and the two lines at the bottom, so a
    // change to any of those heights resizes the list and the lines still end at the panel's lower
    // edge.
    const double listHeight = h - 2 * kLineHeight - listTop;
    _giftTableView = std::make_shared<UITableView>(CGRectMake(0, listTop, w, listHeight));
    _giftTableView->setBounces(false);
    _giftTableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    // The tiles take the taps here, not the rows, so row selection is used by the count list
    // alone.
    _giftTableView->setAllowsSelection(false);
    _giftTableView->setBackgroundColor(kListGrey);
    _giftTableView->setShowsHorizontalScrollIndicator(false);
    _giftTableView->setShowsVerticalScrollIndicator(true);
    _giftTableView->layer().setShadowColor(UIColor::whiteColor());
    _giftTableView->layer().setShadowOffset(CGSizeMake(1, 2));
    _giftTableView->layer().setShadowOpacity(0.8);
    _giftTableView->setDelegate(self());
    _giftTableView->setDataSource(self());
    _contentView->addSubview(_giftTableView);

    buildChargeLine(listTop + listHeight);
    buildSendLine(listTop + listHeight + kLineHeight);
}

void QivGiftView::buildChargeLine(double top)
{
    _chargeView = std::make_shared<UIView>(CGRectMake(0, top, frame().size.width, kLineHeight));
    _chargeView->setBackgroundColor(UIColor::whiteColor());
    auto caption = fittedLabel(*_chargeView, 10, 10, "余额:", 14, UIColor::blackColor());
    // Placed from the fitted caption's right edge. Its own width fits only the "0", which is why
    // updateCoin fits it again.
    _remainLabel = fittedLabel(*_chargeView, caption->frame().maxX() + 5, 10, "0", 14, UIColor::rgb255(255, 180, 0));
    lineButton(*_chargeView, "充值", "lumoraqiv/gift_org_btn")
        ->addTarget(self(), &QivGiftView::actionCharge, UIControlEventTouchUpInside);
    _contentView->addSubview(_chargeView);
}

void QivGiftView::buildSendLine(double top)
{
    _sendView = std::make_shared<UIView>(CGRectMake(0, top, frame().size.width, kLineHeight));
    _sendView->setBackgroundColor(UIColor::rgb255(49, 49, 49));
    auto count = fittedLabel(*_sendView, 10, 10, "数量", 15, UIColor::whiteColor());
    auto box = std::make_shared<UIImageView>(CGRectMake(count->frame().maxX() + 4, 5, 80, 30));
    if (auto picture = bundleImage("giftnumberframe"))
        box->setImage(picture->resizableImageWithCapInsets(UIEdgeInsetsMake(10, 10, 10, 10)));
    _sendView->addSubview(box);

    // The label lies inside the box: it starts 4 points after the box's left edge and ends 1 point
    // before its right edge.
    _numLabel = std::make_shared<UILabel>(CGRectMake(count->frame().maxX() + 8, 5, 75, 30));
    _numLabel->setText("1");
    _numLabel->setTextColor(UIColor::blackColor());
    _numLabel->setFont(UIFont::boldSystemFontOfSize(15));
    _numLabel->setTextAlignment(NSTextAlignmentLeft);
    _numLabel->setBackgroundColor(UIColor::clearColor());
    addTap(*_numLabel, self(), &QivGiftView::handleNumberLabelTapped);
    // The arrow is a child of the count label, so its frame is in the label's coordinates: x 55 to
    // 69 of the label's 75. It also lies within the area of the label's tap.
    _dropListView = std::make_shared<UIImageView>(CGRectMake(_numLabel->frame().size.width - 20, 15, 14, 7));
    _dropListView->setImage(bundleImage("lumoraqiv/fans_rank_arrow"));
    _numLabel->addSubview(_dropListView);
    _sendView->addSubview(_numLabel);

    auto to = fittedLabel(*_sendView, _numLabel->frame().maxX() + 2, count->frame().origin.y, "赠给", 15,
                          UIColor::whiteColor());
    _receiverNameLabel = std::make_shared<UILabel>(CGRectMake(to->frame().maxX() + 2, 5, 100, 30));
    _receiverNameLabel->setText("采访嘉宾");
    _receiverNameLabel->setTextColor(UIColor::whiteColor());
    _receiverNameLabel->setFont(UIFont::boldSystemFontOfSize(15));
    _receiverNameLabel->setBackgroundColor(UIColor::clearColor());
    _sendView->addSubview(_receiverNameLabel);
    // Made as a SendButton through the template parameter and kept in a member, because the
    // kQivSendEnded observer enables it again.
    _sendButton = lineButton<SendButton>(*_sendView, "赠送", "lumoraqiv/gift_gree_btn");
    _sendButton->addTarget(self(), &QivGiftView::actionSend, UIControlEventTouchUpInside);
    _contentView->addSubview(_sendView);
}

std::shared_ptr<QivGiftItemView> QivGiftView::giftItem(int index) const
{
    // Null for an index out of range, and also for a gift whose row has not been built yet, since
    // giftRow sizes the list before it fills it. Callers must check the result.
    return index >= 0 && size_t(index) < _giftItemList.size() ? _giftItemList[index] : nullptr;
}

void QivGiftView::updateCoin()
{
    const UserInfo& user = UserInfo::sharedInstance();
    // For a visitor the figure already shown stays as it is.
    if (!user.isLogin)
        return;
    // Two decimals, so 12.5 shows as "12.50"; the label is then fitted again, or a longer figure
    // would be cut at the old width.
    _remainLabel->setText(stringWithFormat("%.2f", user.coin));
    _remainLabel->sizeToFit();
}

void QivGiftView::handleSingleTap() { dismissSelf(); }

void QivGiftView::dismissSelf()
{
    UIView* host = superview();
    // A second tap during the slide would start another animation and report the closing twice; a
    // panel without a superview has no height to slide to.
    if (m_closing || !host)
        return;
    m_closing = true;
    const double hostHeight = host->bounds().size.height;
    UIView::animateWithDuration(
        kClosingSeconds,
        [self = self(), hostHeight] {
            CGRect f = self->frame();
            f.origin.y = hostHeight;
            self->setFrame(f);
        },
        [self = self()](bool) {
            self->removeFromSuperview();
            if (auto d = self->delegate())
                d->QivGiftViewDidRemoveFromSuperView();
        });
}

void QivGiftView::actionCharge()
{
    if (auto d = delegate())
        d->QivGiftViewActionCharge(this);
}

void QivGiftView::actionSend()
{
    // The panel sends nothing itself: the delegate gets the panel and decides, and without a
    // delegate the tap has no effect.
    if (auto d = delegate())
        d->QivGiftViewActionSend(this);
}

void QivGiftView::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    // Index 1 is the low-balance alert's recharge button, so it takes the same path as the charge
    // button in the panel. Other buttons do nothing here.
    if (buttonIndex == 1)
        actionCharge();
}

// Exactly one tile is selected: the last one tapped, also when it is tapped again.
void QivGiftView::QivGiftItemViewDidSelectedAtIndex(QivGiftItemView*, int index)
{
    // The tapped tile has already flipped itself. Going from 2 to 5, tile 2 is turned off here and
    // tile 5 is already on. Tapping 5 again has just turned it off, and since old and new index
    // are equal this call turns it back on.
    if (auto before = giftItem(_curSelectedItem))
        before->setSelected(_curSelectedItem == index);
    if (auto tapped = giftItem(index))
        tapped->setSelected(true);
    // Stored last, because the lines above still need the former index.
    _curSelectedItem = index;
}

void QivGiftView::handleNumberLabelTapped() { setupTableView(); }

void QivGiftView::setupTableView()
{
    // The count list is made on the first tap and then only hidden and shown, so the first tap
    // always opens it.
    if (!_tableView) {
        const CGRect label = _numLabel->frame();
        // The list's lower edge meets the top of the count label, so it opens upwards. The label's
        // y is relative to the send line, so the line's own y is added; x needs no such step, as
        // the line starts at 0.
        const double top = _sendView->frame().origin.y + label.origin.y - kCountListHeight;
        _tableView = std::make_shared<UITableView>(CGRectMake(label.origin.x, top, label.size.width, kCountListHeight));
        _tableView->setBackgroundColor(UIColor::whiteColor());
        _tableView->setDelegate(self());
        _tableView->setDataSource(self());
        _contentView->addSubview(_tableView);
        rotateUp();
        return;
    }
    const bool opening = _tableView->isHidden();
    _tableView->setHidden(!opening);
    opening ? rotateUp() : rotateDown();
}

void QivGiftView::rotateUp()
{
    // Both turns set a fixed transform rather than adding to the present one, so repeated calls
    // can't leave the arrow at a wrong angle. The block holds the arrow, not the panel.
    UIView::animateWithDuration(kArrowSeconds, [arrow = _dropListView] {
        arrow->setTransform(CGAffineTransformMakeRotation(std::numbers::pi));
    });
}

void QivGiftView::rotateDown()
{
    UIView::animateWithDuration(kArrowSeconds, [arrow = _dropListView] { arrow->setTransform(CGAffineTransformIdentity); });
}

int QivGiftView::tableViewNumberOfRowsInSection(UITableView* tableView, int)
{
    // Until the count list is made _tableView is null and equals no real table, so the gift list
    // falls through to its own count.
    if (tableView == _tableView.get())
        return int(_numberList.size());
    // Rounds up so that a partly filled last row counts: with 4 tiles to a row, 9 gifts give (9 +
    // 3) / 4 = 3 rows, and no gifts give 0.
    return int((_giftList.size() + kTilesPerRow - 1) / kTilesPerRow);
}

std::optional<CGFloat> QivGiftView::tableViewHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath&)
{
    return tableView == _tableView.get() ? kCountRowHeight : kGiftRowHeight;
}

std::shared_ptr<UITableViewCell> QivGiftView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                             const NSIndexPath& indexPath)
{
    if (tableView == _tableView.get())
        return countRow(*tableView, indexPath.row);
    return giftRow(*tableView, indexPath.row);
}

// A reused row loses the tiles it showed: every row is filled with the tiles of its own gifts.
std::shared_ptr<UITableViewCell> QivGiftView::giftRow(UITableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kGiftRowId);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kGiftRowId);
        cell->setBackgroundColor(UIColor::clearColor());
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    }
    // Walks over a copy of the subviews, since removing a view changes the list being walked.
    for (const auto& view : std::vector(cell->contentView().subviews()))
        view->removeFromSuperview();
    // Gives each gift a slot before the tiles are stored by index; slots of rows not built yet
    // hold null.
    _giftItemList.resize(_giftList.size());
    for (int column = 0; column < kTilesPerRow; ++column) {
        // Gifts run left to right, then down: with 4 to a row, row 2 and column 1 show gift 9. The
        // last row stops at the end of the list and may be short.
        const size_t index = size_t(row) * kTilesPerRow + column;
        if (index >= _giftList.size())
            break;
        // The tile is a square whose side is the gift row's height, so changing kGiftRowHeight
        // also changes how much width a row of tiles needs.
        auto tile = QivGiftItemView::initWithFrame(CGRectMake(column * kGiftRowHeight, 0, kGiftRowHeight, kGiftRowHeight));
        tile->setIndex(int(index));
        tile->setDelegate(self());
        tile->setUpWithGiftItem(*_giftList[index]);
        // A new tile starts unselected, so the choice is put back from _curSelectedItem when its
        // row scrolls into view again.
        tile->setSelected(int(index) == _curSelectedItem);
        _giftItemList[index] = tile;
        cell->contentView().addSubview(tile);
    }
    return cell;
}

std::shared_ptr<UITableViewCell> QivGiftView::countRow(UITableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCountRowId);
    if (!cell)
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCountRowId);
    // The row must be below _numberList.size(), which is the number of rows reported for this
    // table.
    cell->textLabel().setText(_numberList[row]);
    cell->textLabel().setTextAlignment(NSTextAlignmentCenter);
    return cell;
}

void QivGiftView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    // Lets only the count list through, and only rows that exist, so the index below is in range.
    if (tableView != _tableView.get() || indexPath.row < 0 || size_t(indexPath.row) >= _numberList.size())
        return;
    // Hiding the list and turning the arrow back go together, so the next tap on the label finds
    // it hidden and opens it.
    _tableView->setHidden(true);
    rotateDown();
    _numLabel->setText(_numberList[indexPath.row]);
}

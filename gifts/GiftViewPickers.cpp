/*
 * Builds and drives the two drop-up lists of the gift panel, one for the count and one for the
 * receiver. Both sit in one hidden layer over the whole view, and showPicker reveals that layer
 * with exactly one list in it. The view is data source and delegate of both tables, so each table
 * callback compares the table pointer to tell which list is asking. A chosen row goes into the
 * matching label, and for a receiver also into m_curRecvIndex; then the layer is hidden again.
 */
#include "gifts/GiftView.h"

#include "gifts/GiftLook.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"

using namespace lumora;

namespace {

constexpr double kPickerHeight = 105;
// A picker's top is the view height minus 137 and its height is 105, so its lower edge lies 32
// points above the bottom: in a view 568 high it runs from 431 to 536.
constexpr double kPickerLift = 137; // from the bottom, so that a picker's lower edge meets its box
constexpr const char* kCellIdentifier = "OtherCellTableIdentifier";

std::shared_ptr<UITableView> pickerTable(const CGRect& frame, UIColor background)
{
    auto table = std::make_shared<UITableView>(frame);
    table->setSeparatorStyle(UITableViewCellSeparatorStyleSingleLine);
    table->setShowsHorizontalScrollIndicator(false);
    table->setShowsVerticalScrollIndicator(true);
    table->setBackgroundColor(background);
    return table;
}

} // namespace

void GiftView::buildPickers()
{
    const double h = frame().size.height;
    m_popupView = std::make_shared<UIView>(bounds());
    m_popupView->setBackgroundColor(UIColor::clearColor());
    m_popupView->setHidden(true);
    addSubview(m_popupView);
    // This button fills the layer and is added before the pickers, so it lies beneath them: a tap
    // beside the open list closes it, while a tap on the list reaches its rows.
    auto outside = UIButton::buttonWithType(UIButtonTypeCustom);
    outside->setFrame(bounds());
    outside->addTarget(self(), &GiftView::actionHidePopup, UIControlEventTouchUpInside);
    m_popupView->addSubview(outside);

    auto picker = [&](double x, double width, const char* image, UIColor background,
                      std::shared_ptr<UIView>& popup, std::shared_ptr<UITableView>& table) {
        popup = std::make_shared<UIView>(CGRectMake(x, h - kPickerLift, width, kPickerHeight));
        popup->setHidden(true);
        auto back = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kPickerHeight));
        back->setImage(gift_look::bundleImage(image));
        popup->addSubview(back);
        // The popup and table parameters are references to the members, so the member is already
        // set when the table gets its data source, and the pointer comparison in the callbacks
        // holds from the first call.
        table = pickerTable(CGRectMake(0, 0, width, kPickerHeight), background);
        table->setDataSource(self());
        table->setDelegate(self());
        popup->addSubview(table);
        m_popupView->addSubview(popup);
    };
    picker(42, 64, "giftnumpopup", UIColor::clearColor(), m_numPopupView, m_numTableView);
    picker(145, 122, "giftreceiverpopup", UIColor::whiteColor(), m_recverPopupView, m_recverTableView);
}

void GiftView::showPicker(bool numbers)
{
    // Both lists are set each time, because actionHidePopup hides only the layer and leaves the
    // list opened last unhidden inside it.
    m_numPopupView->setHidden(!numbers);
    m_recverPopupView->setHidden(numbers);
    m_popupView->setHidden(false);
}

void GiftView::actionNumber()
{
    // The two special cases put the count back to 1 and leave the picker closed; only kOneAtATime
    // also tells the user why.
    switch (m_giftScrollView->getGiftItemSpecialType()) {
    case -1:
        m_numberLabel->setText("1");
        return;
    case GiftInfo::kOneAtATime:
        m_numberLabel->setText("1");
        showMessage(kOneAtATimeMessage);
        return;
    default:
        showPicker(true);
    }
}

void GiftView::actionReciver()
{
    // With no receiver or a single one there is nothing to choose, so the tap does nothing.
    if (m_arrReceiver.size() > 1)
        showPicker(false);
}

void GiftView::actionHidePopup() { m_popupView->setHidden(true); }

int GiftView::tableViewNumberOfRowsInSection(UITableView* tableView, int)
{
    return tableView == m_numTableView.get() ? int(arrNumber().size()) : int(m_arrReceiver.size());
}

std::optional<CGFloat> GiftView::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return kPickerRowHeight;
}

std::shared_ptr<UITableViewCell> GiftView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                          const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel().setFont(UIFont::systemFontOfSize(14));
        cell->textLabel().setTextColor(UIColor::rgb255(64, 64, 64));
    }
    // A negative row turns into a huge size_t, so the one upper-bound check below covers both
    // ends. The text is set on each call, since a reused cell still shows its former row.
    const size_t row = size_t(indexPath.row);
    if (tableView == m_numTableView.get())
        cell->textLabel().setText(row < arrNumber().size() ? arrNumber()[row] : "");
    else
        cell->textLabel().setText(row < m_arrReceiver.size() ? m_arrReceiver[row].nickName : "");
    return cell;
}

void GiftView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    const size_t row = size_t(indexPath.row);
    if (tableView == m_numTableView.get() && row < arrNumber().size()) {
        m_numberLabel->setText(arrNumber()[row]);
    } else if (tableView == m_recverTableView.get() && row < m_arrReceiver.size()) {
        // Label and index change together, so that the name shown is the one m_curRecvIndex points
        // to in m_arrReceiver.
        m_ReceiverLabel->setText(m_arrReceiver[row].nickName);
        m_curRecvIndex = int(row);
    }
    // The layer closes for a row out of range too, with label and index left as they were.
    actionHidePopup();
}

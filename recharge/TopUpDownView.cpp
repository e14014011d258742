/*
 * Shows a title button that drops a list of texts below its own top edge and reports the choice to
 * a delegate. The button's selected flag is the open state, and actionSelect is the one place that
 * flips it, for a tap on the title and for a chosen row alike. The view does not resize itself:
 * the delegate is told the list's height and must enlarge the frame, or touches on rows outside it
 * are lost. Sizes come from m_originFrame, which keeps the closed dimensions while the real frame
 * changes.
 */
#include "recharge/TopUpDownView.h"

#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace top_up_down_look {
constexpr CGFloat kDefaultRowHeight = 34;
// Just under pi, so the arrow turns by practically half a circle and points up.
constexpr double kArrowTurn = 3.14;
const UIColor kTextColour = UIColor::rgb255(63, 63, 63);
} // namespace top_up_down_look

TopUpDownView::TopUpDownView(const CGRect& frame) : UIView(frame), m_originFrame(frame) {}

std::shared_ptr<TopUpDownView> TopUpDownView::initWithFrame(const CGRect& frame, const std::optional<std::string>& title,
                                                            const std::vector<std::string>& textArray)
{
    // Without a title the first row serves as one, so having neither leaves nothing to show and
    // the caller gets null.
    if (!title && textArray.empty())
        return nullptr;
    auto chooser = std::make_shared<TopUpDownView>(frame);
    // A frame of zero height would give rows of zero height, so the default of 34 is used for the
    // button and the rows.
    if (chooser->m_originFrame.size.height == 0)
        chooser->m_originFrame.size.height = top_up_down_look::kDefaultRowHeight;
    chooser->dataArray = textArray;
    chooser->build(title ? *title : textArray.front());
    return chooser;
}

std::shared_ptr<TopUpDownView> TopUpDownView::initWithFrame(const CGRect& frame, const std::vector<std::string>& textArray)
{
    // A title is passed in every case, so this form does not return null; with no rows the title
    // is blank.
    return initWithFrame(frame, textArray.empty() ? std::string() : textArray.front(), textArray);
}

// Kept out of the constructor because shared_from_this works only once a shared_ptr owns the view.
void TopUpDownView::build(const std::string& title)
{
    using namespace top_up_down_look;
    const CGFloat w = m_originFrame.size.width, h = m_originFrame.size.height;
    auto self = std::static_pointer_cast<TopUpDownView>(shared_from_this());

    selectBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    selectBtn->setFrame(CGRectMake(0, 0, w, h));
    selectBtn->setBackgroundImage(BundleImage::named("topup_alipay_text"), UIControlStateNormal);
    selectBtn->setTitle(title, UIControlStateNormal);
    selectBtn->setTitleColor(kTextColour, UIControlStateNormal);
    selectBtn->titleLabel().setFont(UIFont::systemFontOfSize(15));
    selectBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    selectBtn->setTitleEdgeInsets(UIEdgeInsets{0, 10, 0, 0});
    selectBtn->addTarget(self, &TopUpDownView::actionSelect, UIControlEventTouchUpInside);
    addSubview(selectBtn);

    // Starts at zero height, which is the closed state, and lies over the title button, so the
    // open list's first row covers it. The arrow is added afterwards and stays visible above both.
    table = std::make_shared<UITableView>(CGRectMake(0, 0, w, 0), UITableViewStylePlain);
    table->setDataSource(self);
    table->setDelegate(self);
    // Rows as high as the button make the list exactly row count times height, which actionSelect
    // relies on.
    table->setRowHeight(h);
    table->layer().setCornerRadius(2);
    table->layer().setBorderWidth(1);
    table->layer().setBorderColor(UIColor::rgb255(136, 136, 136, 0.5));
    table->setClipsToBounds(true);
    addSubview(table);

    m_downArrowImgView = std::make_shared<UIImageView>(CGRectMake(w - 20, (h - 7) / 2, 15, 7));
    m_downArrowImgView->setImage(BundleImage::named("topup_alipay_downlist"));
    m_downArrowImgView->setUserInteractionEnabled(false);
    addSubview(m_downArrowImgView);
}

void TopUpDownView::actionSelect(UIButton*)
{
    using namespace top_up_down_look;
    selectBtn->setSelected(!selectBtn->isSelected());
    const bool open = selectBtn->isSelected();
    const CGFloat height = open ? m_originFrame.size.height * CGFloat(dataArray.size()) : 0;
    // The delegate hears of it before the animation, so the frame has already grown when the list
    // opens. Seven rows of 34 points report 238, and closing reports 0.
    if (auto listener = delegate.lock())
        listener->topUpDownViewClickTitle(this, height);
    auto list = table;
    auto arrow = m_downArrowImgView;
    const CGFloat width = m_originFrame.size.width;
    UIView::animateWithDuration(kAnimationSeconds, [list, arrow, width, height, open] {
        list->setFrame(CGRectMake(0, 0, width, height));
        arrow->setTransform(open ? CGAffineTransformMakeRotation(kArrowTurn) : CGAffineTransformIdentity);
    });
    table->reloadData();
}

std::shared_ptr<UITableViewCell> TopUpDownView::listCell(UITableView& tableView, const std::string& identifier,
                                                         const std::string& text)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        cell->textLabel().setFont(UIFont::systemFontOfSize(15));
        cell->textLabel().setTextColor(top_up_down_look::kTextColour);
    }
    // Set outside the branch because a reused cell still carries another row's text.
    cell->textLabel().setText(text);
    return cell;
}

std::shared_ptr<UITableViewCell> TopUpDownView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    return listCell(*tableView, "table", dataArray.at(size_t(indexPath.row)));
}

void TopUpDownView::tableViewDidSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    selectedIndex = unsigned(indexPath.row);
    selectBtn->setTitle(dataArray.at(selectedIndex), UIControlStateNormal);
    // The list is open when a row is tapped, so this toggle closes it. The delegate therefore gets
    // a height of 0 first and the index after, and what it lays out for the index stands. Choosing
    // the same row again is reported too.
    actionSelect(selectBtn.get());
    if (auto listener = delegate.lock())
        listener->topUpDownViewSelectIndex(this, selectedIndex);
}

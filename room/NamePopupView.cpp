/*
 * Builds a small popup list of chat targets above the bottom bar and reports the row picked.
 * showIn fills a fresh popup and lays it over the room's view; the table then reads its rows from
 * m_names, and a picked row goes to the delegate before the popup removes itself. The popup is as
 * large as the room's view, so a tap that misses the list lands on a clear button that closes it.
 * build makes the table that updateData reloads, so it has to run first.
 */
#include "room/NamePopupView.h"

#include "platform/ui/UIImageView.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace {

// At kRowHeight 34, a height of 105 shows three rows (102 points) and the edge of a fourth;
// further targets are reached by scrolling.
constexpr CGSize kPanelSize = {77, 105};
constexpr const char* kCellIdentifier = "CellTableIdentifier";

} // namespace

std::shared_ptr<NamePopupView> NamePopupView::initWithFrame(const CGRect& frame, CGFloat barTop)
{
    auto view = std::make_shared<NamePopupView>(frame);
    // build calls shared_from_this, which needs a shared_ptr that already owns the view, so this
    // cannot move into the constructor.
    view->build(barTop);
    return view;
}

std::shared_ptr<NamePopupView> NamePopupView::showIn(UIView& roomView, CGFloat barTop,
                                                    const std::vector<ChatTarget>& targets,
                                                    std::weak_ptr<NamePopupViewDelegate> delegate)
{
    if (targets.size() < 2)
        return nullptr;
    auto popup = initWithFrame(roomView.frame(), barTop);
    popup->updateData(targets, std::move(delegate));
    roomView.addSubview(popup);
    popup->getm_tableView()->flashScrollIndicators();
    return popup;
}

void NamePopupView::build(CGFloat barTop)
{
    auto self = std::static_pointer_cast<NamePopupView>(shared_from_this());
    setBackgroundColor(UIColor::clearColor());
    // Added before the panel and so beneath it: taps on the list reach the table, those elsewhere
    // reach this button.
    auto outside = UIButton::buttonWithType(UIButtonTypeCustom);
    outside->setFrame(bounds());
    outside->addTarget(self, &NamePopupView::actionHide, UIControlEventTouchUpInside);
    addSubview(outside);

    const CGRect panelBounds = CGRectMake(0, 0, kPanelSize.width, kPanelSize.height);
    // The panel's bottom edge meets the bar's top: with barTop 500 it spans y 395 to 500.
    auto panel = std::make_shared<UIView>(CGRectMake(5, barTop - kPanelSize.height, kPanelSize.width, kPanelSize.height));
    panel->setBackgroundColor(UIColor::whiteColor());
    auto background = std::make_shared<UIImageView>(panelBounds);
    background->setImage(BundleImage::named("giftnumpopup"));
    panel->addSubview(background);

    m_tableView = std::make_shared<UITableView>(panelBounds, UITableViewStylePlain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyleSingleLine);
    m_tableView->setSeparatorColor(UIColor::rgb255(216, 216, 216));
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setShowsVerticalScrollIndicator(true);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    panel->addSubview(m_tableView);
    addSubview(panel);
}

void NamePopupView::updateData(const std::vector<ChatTarget>& targets, std::weak_ptr<NamePopupViewDelegate> delegate)
{
    // Row n stands for target n, and the delegate is told that same index, so a target without a
    // nickname gets kUnnamed rather than being skipped.
    m_names.clear();
    for (const auto& target : targets)
        m_names.push_back(target.nickName.empty() ? kUnnamed : target.nickName);
    m_delegate = std::move(delegate);
    m_tableView->reloadData();
}

void NamePopupView::actionHide(UIButton*) { removeFromSuperview(); }

int NamePopupView::tableViewNumberOfRowsInSection(UITableView*, int) { return int(m_names.size()); }

std::shared_ptr<UITableViewCell> NamePopupView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                              const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->setBackgroundColor(UIColor::clearColor());
        cell->textLabel().setFont(UIFont::systemFontOfSize(13));
        cell->textLabel().setTextColor(UIColor::rgb255(64, 64, 64));
    }
    // Set on each call, unlike the look above: a reused cell still carries the name of the row it
    // showed before.
    cell->textLabel().setText(m_names.at(indexPath.row));
    return cell;
}

void NamePopupView::tableViewDidSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    auto keep = shared_from_this(); // the delegate may let go of the popup
    // If the delegate is gone, the pick is dropped and the popup still closes.
    if (auto delegate = m_delegate.lock())
        delegate->selectPrivateName(m_names.at(indexPath.row), indexPath.row);
    actionHide();
}

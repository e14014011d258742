/*
 * Shows the subscribed stars as a three-column grid with a delete button under each, an add button
 * in the next free slot and the rules text below. setData rebuilds the whole grid, and dataArray
 * is its model: a button's tag is the position of its entry there, which deletion and opening a
 * star's page both rely on. A delete runs from actionDeleteBtn through the request to deleted,
 * which calls setData again. New panels and pages are handed to the screen behind
 * viewChangeDelegate.
 */
#include "account/SubscribeStarView.h"

#include "account/AccountScreens.h"
#include "account/AddSubscribeStarView.h"
#include "account/PlainLabel.h"
#include "account/UserInfoViewController.h"
#include "account/WaitOverlay.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/CroppedPhoto.h"

#include <cmath>

using namespace lumora;

namespace {

constexpr UIColor kRuleGrey = UIColor::rgb255(96, 96, 96);

const char* const kLimitRules[] = {"普通用户最多可以设置5个开播通知", "会员用户最多可以设置10个开播通知",
                                   "白金会员用户最多可以设置15个开播通知"};

std::shared_ptr<UIButton> imageButton(const CGRect& frame, const std::string& normal, const std::string& highlighted)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setBackgroundImage(UIImage::imageNamed(highlighted), UIControlStateHighlighted);
    return button;
}

} // namespace

SubscribeStarView::SubscribeStarView(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<SubscribeStarView> SubscribeStarView::self()
{
    // Needs the view to be owned by a shared_ptr already, so setData, which passes this pointer to
    // its buttons as target, cannot run from the constructor.
    return std::static_pointer_cast<SubscribeStarView>(shared_from_this());
}

CGPoint SubscribeStarView::slotOrigin(int index)
{
    // Slots fill row by row: index 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, that is x =
    // kColumnStep + kLeft and y = kRowStep. The integer division already drops the fraction.
    return CGPointMake((index % 3) * kColumnStep + kLeft, std::floor(index / 3) * kRowStep);
}

void SubscribeStarView::setData(const nlohmann::json& data)
{
    // `data` may be built from dataArray itself: read the list before emptying it.
    const nlohmann::json* given = data.is_object() ? jsonArray(data, "list") : nullptr;
    const nlohmann::json list = given ? *given : nlohmann::json();
    dataArray = nlohmann::json::array();
    // Removing the old scroll view takes its tiles and buttons along, so nothing tagged with an
    // old position remains on screen.
    if (scrollView)
        scrollView->removeFromSuperview();
    const CGSize size = bounds().size;
    scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 12, size.width, size.height - 12));
    addButton.reset();
    // Entries that are not objects are skipped, and the index comes from the entries kept so far,
    // so tags have no gaps: for [A, 7, B], A gets 0, B gets 1 and the add button takes slot 2.
    for (const auto& entry : list.is_array() ? list : nlohmann::json::array())
        if (entry.is_object())
            addItem(entry, static_cast<int>(dataArray.size()));
    CGFloat rulesTop = 0;
    // Without a list there is no add button and the rules start at the top; an empty array still
    // gets the button, in slot 0.
    if (list.is_array()) {
        const CGPoint slot = slotOrigin(static_cast<int>(dataArray.size()));
        addButton = imageButton(CGRectMake(slot.x, slot.y, kItemSize, kItemSize),
                                "VARuz_ADA_Vavazu.bundle/lumora_subscriblist_addbtnn.png",
                                "VARuz_ADA_Vavazu.bundle/lumora_subscriblist_addbtnp.png");
        addButton->layer().setCornerRadius(5);
        addButton->addTarget(self(), &SubscribeStarView::actionAddSubBtn, UIControlEventTouchUpInside);
        scrollView->addSubview(addButton);
        // Delete buttons in the add button's row end 3 + 20 = 23 points below the tiles, so 35
        // leaves 12 points before the rules.
        rulesTop = slot.y + kItemSize + 35;
    }
    const CGFloat bottom = addRules(rulesTop);
    scrollView->setContentSize(CGSizeMake(scrollView->bounds().size.width, bottom + 10));
    addSubview(scrollView);
    isDeling = false;
}

void SubscribeStarView::addItem(const nlohmann::json& entry, int index)
{
    const CGPoint slot = slotOrigin(index);
    auto item = UIButton::buttonWithType(UIButtonTypeCustom);
    item->setFrame(CGRectMake(slot.x, slot.y, kItemSize, kItemSize));
    item->layer().setCornerRadius(5);
    // Clipping makes the photo and the name strip follow the tile's rounded corners.
    item->setClipsToBounds(true);
    item->setTag(index);
    item->addTarget(self(), &SubscribeStarView::tapItemView, UIControlEventTouchUpInside);
    auto logo = std::make_shared<UIImageView>(CGRectMake(0, 0, kItemSize, kItemSize));
    logo->setBackgroundColor(UIColor::rgb255(229, 229, 229));
    CroppedPhoto::fillAndCrop(*logo);
    UIImageViewWebCache::setImageWithURL(*logo, jsonTextOr(entry, "userLogo"));
    item->addSubview(logo);
    auto name = std::make_shared<UILabel>(CGRectMake(0, 68, kItemSize, 17));
    name->setText(jsonTextOr(entry, "nickName"));
    name->setFont(UIFont::systemFontOfSize(12));
    name->setTextAlignment(NSTextAlignmentCenter);
    name->setTextColor(UIColor::whiteColor());
    name->setBackgroundColor(UIColor::blackColor());
    name->layer().setOpacity(0.7);
    item->addSubview(name);
    // `index` was the array's size before this push, so the entry lands exactly at the position
    // its tag names.
    dataArray.push_back(entry);
    scrollView->addSubview(item);

    // A sibling of the tile, not a child: it lies below the tile's bounds, where clipping would
    // hide it.
    auto remove = imageButton(CGRectMake(slot.x, slot.y + kItemSize + 3, kItemSize, 20),
                              "VARuz_ADA_Vavazu.bundle/lumora_subscriblist_deletebtnn.png",
                              "VARuz_ADA_Vavazu.bundle/lumora_subscriblist_deletebtnp.png");
    remove->setTag(index);
    remove->addTarget(self(), &SubscribeStarView::actionDeleteBtn, UIControlEventTouchUpInside);
    scrollView->addSubview(remove);
}

CGFloat SubscribeStarView::addRules(CGFloat top)
{
    const CGFloat width = scrollView->bounds().size.width - 36;
    auto intro = plainLabel(CGRectMake(kLeft, top, width, 0), "设置开播通知的主播，当开播后将会给你发送消息通知。", 13, kRuleGrey);
    intro->setNumberOfLines(0);
    // The intro may wrap, so its height is measured for the given width and what follows is
    // stacked from its real bottom. With top 0 and an intro of height h, the heading sits at h,
    // the rules at h + 20, h + 40 and h + 60, and the result is h + 80.
    intro->setFrame(CGRectMake(kLeft, top, width, intro->sizeThatFits(CGSizeMake(width, 0)).height));
    scrollView->addSubview(intro);
    CGFloat y = intro->frame().origin.y + intro->frame().size.height;
    scrollView->addSubview(plainLabel(CGRectMake(kLeft, y, width, 20), "数量限制", 13, UIColor::rgb255(251, 125, 70)));
    y += 20;
    for (const char* rule : kLimitRules) {
        scrollView->addSubview(plainLabel(CGRectMake(kLeft, y, width, 20), rule, 13, kRuleGrey));
        y += 20;
    }
    return y;
}

void SubscribeStarView::actionDeleteBtn(UIButton* sender)
{
    if (isDeling)
        return;
    // One deletion at a time: the flag stays set until the reply or the early exit below, because
    // an erase shifts the positions that the other tags refer to.
    isDeling = true;
    auto overlay = WaitOverlay::make(bounds());
    addSubview(overlay);
    const int index = sender->tag();
    if (index < 0 || index >= static_cast<int>(dataArray.size()) || !dataArray[index].is_object()) {
        overlay->removeFromSuperview();
        isDeling = false;
        return;
    }
    // The strong reference keeps the view alive until the reply, which may come after it has left
    // the screen.
    auto view = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageDelSubWithStarID(jsonTextOr(dataArray[index], "userId"), "0"),
        [view, index, overlay](const std::optional<std::string>& reply, const std::optional<Error>&) {
            // No reply or an unparsable one becomes JSON null and goes through the same success
            // test, so deleted runs on every outcome.
            const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
            view->deleted(index, overlay, AccountScreens::isSuccess(json));
        });
}

void SubscribeStarView::deleted(int index, std::shared_ptr<UIView> overlay, bool removed)
{
    // The position is checked again, as the list may have become shorter while the request ran.
    if (removed && index < static_cast<int>(dataArray.size())) {
        dataArray.erase(dataArray.begin() + index);
        // Rebuilding renumbers the tags: after B is removed from [A, B, C], C moves from 2 to 1.
        setData({{"list", dataArray}});
    }
    // Reached after a failure too, where the grid stays as it was and can be used again.
    overlay->removeFromSuperview();
    isDeling = false;
}

void SubscribeStarView::actionAddSubBtn(UIButton*)
{
    auto parent = superview();
    if (!parent)
        return;
    // The panel takes this view's frame, which is in the parent's coordinates, so it is added to
    // the parent and covers the same area. The screen is told afterwards, if it still exists.
    auto panel = AddSubscribeStarView::make(frame());
    parent->addSubview(panel);
    if (auto screen = viewChangeDelegate.lock())
        screen->viewChange("addView", panel);
}

void SubscribeStarView::tapItemView(UIButton* sender)
{
    const int index = sender->tag();
    if (index < 0 || index >= static_cast<int>(dataArray.size()))
        return;
    auto page = std::make_shared<UserInfoViewController>();
    // The id is set before the page is handed over; if the screen is gone, the page is simply
    // dropped.
    page->setID(jsonTextOr(dataArray[index], "userId"));
    if (auto screen = viewChangeDelegate.lock())
        screen->presentStarPage(page);
}

/*
 * Shows three rankings through one table, with the title bar, the kind bar and the drop-down menus
 * choosing what it holds. Row counts, pages, request generations, loaded periods and kept footers
 * are held per kind, and `curSelItemIndex` says which kind the table shows now. A tap on another
 * kind stores the shown list's footer and offset, then either brings back the rows that kind
 * already has or resets the table and requests them. A new period or week takes the reset path
 * directly. The reset always comes before the request, because it empties the table, returns to
 * page 1 and makes earlier replies stale.
 */
#include "home/TopViewController.h"

#include "home/RankingRowDrawing.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMRefreshListLoadingView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"

#include <algorithm>
#include <utility>

using namespace lumora;

namespace {

constexpr CGFloat kKindBarHeight = 37;
constexpr UIColor kCaptionColour = UIColor::rgb255(81, 66, 54);
constexpr UIColor kMenuGrey = UIColor::rgb255(140, 140, 140);
constexpr UIColor kMenuLight = UIColor::rgb255(255, 254, 248);
// Indexed by `curSelStarIndex`, so the order must match the periods passed by the day, week, month
// and total actions.
const char* const kPeriodTitles[] = {"日榜", "周榜", "月榜", "总榜"};
using RankingRowDrawing::bundlePNG; // the kind bar's, the arrow's and the menus' images

} // namespace

void TopViewController::viewDidLoad()
{
    firtIn = true;
    HVRootViewController::viewDidLoad();
    buildTitleBar();
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Lies under an open menu and over the rest of the page, so that a tap beside the menu closes
    // it.
    hidePopoverBtn = std::make_shared<UIButton>(CGRectMake(0, 0, screen.size.width, screen.size.height - 20));
    hidePopoverBtn->addTarget(self(), &TopViewController::actionHidepopover, UIControlEventTouchUpInside);
    hidePopoverBtn->setHidden(true);
    view()->addSubview(hidePopoverBtn);

    // Down to the bottom of the screen's own view, so that the last row can scroll fully into sight.
    const CGFloat tableHeight = view()->bounds().size.height - 44 - kKindBarHeight;
    m_tableView = HVTableView::initWithFrame(CGRectMake(0, 44 + kKindBarHeight, screen.size.width, tableHeight),
                                             UITableViewStylePlain);
    m_tableView->setDataSource(self());
    m_tableView->setDelegate(self());
    m_tableView->setTableBackgroundColor(RankingRowDrawing::kRowColour);
    view()->addSubview(m_tableView);

    buildKindBar();
    buildMenus();
    // Puts the kind bar above the table and the hidden menus; `actionTop` raises a menu over it
    // again when it opens.
    view()->bringSubviewToFront(topView.get());
}

void TopViewController::buildTitleBar()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, width, 44));
    bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    auto background = std::make_shared<UIImageView>(bar->bounds());
    // The 3-point caps at the left and right keep their size while the middle stretches to the
    // bar's width.
    if (auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navtopbg.png"))
        background->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{0, 3, 0, 3}));
    bar->addSubview(background);

    auto title = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    title->setText("排行榜");
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::systemFontOfSize(18));
    title->setTextAlignment(NSTextAlignmentCenter);
    bar->addSubview(title);

    auto drawer = std::make_shared<UIButton>(CGRectMake(9, 0, 37, 44));
    drawer->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navleftmenubtnn.png"), UIControlStateNormal);
    drawer->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/navleftmenubtnp.png"), UIControlStateHighlighted);
    drawer->addTarget(self(), &TopViewController::leftDrawerButtonPress, UIControlEventTouchUpInside);
    bar->addSubview(drawer);

    // The period title and its arrow, at the bar's right: a tap opens the menu of the kind shown.
    topTitleLabel = std::make_shared<UILabel>(CGRectMake(250, 12, 40, 20));
    topTitleLabel->setTextColor(UIColor::whiteColor());
    topTitleLabel->setFont(UIFont::systemFontOfSize(16));
    topTitleLabel->setTextAlignment(NSTextAlignmentRight);
    topTitleLabel->setText(kPeriodTitles[0]);
    bar->addSubview(topTitleLabel);
    topArrowImgView = std::make_shared<UIImageView>(CGRectMake(294, 18, 12, 8));
    topArrowImgView->setImage(bundlePNG("topdownarrow"));
    bar->addSubview(topArrowImgView);
    // Spans x 240 to 320, over both the title (250 to 290) and the arrow (294 to 306), and is
    // added last so that it lies on top of them.
    topTitleBtn = std::make_shared<UIButton>(CGRectMake(240, 0, 80, 44));
    topTitleBtn->addTarget(self(), &TopViewController::actionTop, UIControlEventTouchUpInside);
    topTitleBtn->addTarget(self(), &TopViewController::actionDown, UIControlEventTouchDown);
    topTitleBtn->addTarget(self(), &TopViewController::actionDragExit, UIControlEventTouchDragExit);
    bar->addSubview(topTitleBtn);
    view()->addSubview(bar);
}

void TopViewController::buildKindBar()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    topView = std::make_shared<UIView>(CGRectMake(0, 44, width, kKindBarHeight));
    topView->setBackgroundColor(UIColor::rgb255(233, 227, 218));
    const char* const captions[] = {"明星榜", "富豪榜", "礼物周星"};
    const CGFloat third = width / 3;
    // The `Kind` values 0, 1 and 2 also index the captions, the actions and the thirds of the bar,
    // so their orders must agree. On a 320-point screen the rich kind starts at about 106.7.
    for (int kind = KindStar; kind <= KindGift; ++kind) {
        const CGRect frame = CGRectMake(third * kind, 0, third, kKindBarHeight);
        auto image = std::make_shared<UIImageView>(frame);
        auto caption = std::make_shared<UILabel>(frame);
        caption->setText(captions[kind]);
        caption->setFont(UIFont::systemFontOfSize(15));
        caption->setTextAlignment(NSTextAlignmentCenter);
        auto button = std::make_shared<UIButton>(frame);
        // Keeps two kinds from being pressed at the same time.
        button->setExclusiveTouch(true);
        button->addTarget(self(), &TopViewController::actionDown, UIControlEventTouchDown);
        button->addTarget(self(), &TopViewController::actionDragExit, UIControlEventTouchDragExit);
        void (TopViewController::*actions[])(UIButton*) = {&TopViewController::actionStarTop,
                                                            &TopViewController::actionRichTop,
                                                            &TopViewController::actionGiftTop};
        button->addTarget(self(), actions[kind], UIControlEventTouchUpInside);
        topView->addSubview(image);
        topView->addSubview(caption);
        topView->addSubview(button);
        (kind == KindStar ? starTopImgView : kind == KindRich ? richTopImgView : giftTopImgView) = image;
        (kind == KindStar ? starTopLabel : kind == KindRich ? richTopLabel : giftTopLabel) = caption;
        (kind == KindStar ? starTopBtn : kind == KindRich ? richTopBtn : giftTopBtn) = button;
        // Works on the image and caption fields, so it must come after they are assigned.
        setKindLook(kind, kind == curSelItemIndex);
    }
    view()->addSubview(topView);
}

void TopViewController::buildMenus()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width, itemHeight = 36, menuWidth = 80;
    // Builds one hidden menu. `items` and `buttons` are paired by index and must be equally long;
    // each entry of `buttons` points to the field that receives the button made for that item.
    auto menu = [&](std::vector<std::pair<std::string, void (TopViewController::*)(UIButton*)>> items,
                    std::vector<std::shared_ptr<UIButton>*> buttons) {
        // Four items make the menu 144 points high, two make it 72; on a 320-point screen it
        // starts at x 236.
        auto view = std::make_shared<UIView>(CGRectMake(width - menuWidth - 4, 44, menuWidth, itemHeight * items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            auto button = std::make_shared<UIButton>(CGRectMake(0, itemHeight * i, menuWidth, itemHeight));
            button->setTitle(items[i].first, UIControlStateNormal);
            button->setBackgroundColor(UIColor::rgb255(110, 98, 88));
            button->addTarget(self(), items[i].second, UIControlEventTouchUpInside);
            view->addSubview(button);
            *buttons[i] = button;
        }
        view->setHidden(true);
        // The local `view` hides the method of that name, hence `this->`.
        this->view()->addSubview(view);
        return view;
    };
    starPopoverView = menu({{"日榜", &TopViewController::actionDay},
                            {"周榜", &TopViewController::actionWeek},
                            {"月榜", &TopViewController::actionMonth},
                            {"总榜", &TopViewController::actionSuper}},
                           {&dayBtn, &weekBtn, &monthBtn, &superBtn});
    giftPopoverView = menu({{"本周", &TopViewController::actionThisWeek}, {"上周", &TopViewController::actionLastWeek}},
                           {&thisWeekBtn, &lastWeekBtn});
}

void TopViewController::leftDrawerButtonPress(UIButton*)
{
    // Outside a drawer there is nothing to toggle, and the tap is ignored.
    if (auto* drawer = DrawerController::containing(this))
        drawer->toggleDrawerSide(DrawerSide::Left, true);
}

// Changes only the look; which kind is chosen stays in `curSelItemIndex`.
void TopViewController::setKindLook(int kind, bool chosen)
{
    auto& image = kind == KindStar ? starTopImgView : kind == KindRich ? richTopImgView : giftTopImgView;
    auto& caption = kind == KindStar ? starTopLabel : kind == KindRich ? richTopLabel : giftTopLabel;
    image->setImage(bundlePNG(chosen ? "topkindbtnp" : "topkindbtnn"));
    caption->setTextColor(chosen ? UIColor::whiteColor() : kCaptionColour);
}

// Shared by the title button and the three kind buttons, told apart by the sender. A pressed kind
// takes the chosen look before the finger lifts; the list itself changes only in `switchToKind`.
void TopViewController::actionDown(UIButton* sender)
{
    if (sender == topTitleBtn.get()) {
        topTitleLabel->setTextColor(UIColor::rgb255(191, 184, 175));
        return;
    }
    // A sender that is neither the star nor the rich button counts as the gift button.
    const int kind = sender == starTopBtn.get() ? KindStar : sender == richTopBtn.get() ? KindRich : KindGift;
    if (kind != curSelItemIndex)
        setKindLook(kind, true);
}

// Takes back what `actionDown` showed when the finger leaves the button.
void TopViewController::actionDragExit(UIButton* sender)
{
    if (sender == topTitleBtn.get()) {
        topTitleLabel->setTextColor(UIColor::whiteColor());
        return;
    }
    const int kind = sender == starTopBtn.get() ? KindStar : sender == richTopBtn.get() ? KindRich : KindGift;
    // The chosen kind is left alone: without this check, dragging off its button would make it
    // look unchosen while its rows are still shown.
    if (kind != curSelItemIndex)
        setKindLook(kind, false);
}

void TopViewController::switchToKind(int kind)
{
    if (kind == curSelItemIndex)
        return;
    // Must run before `curSelItemIndex` changes, since it files the table's footer and offset
    // under the kind being left.
    keepShownList();
    curSelItemIndex = kind;
    // A note about another kind's rows goes with them.
    EmptyListNote::show(*m_tableView, "");
    setTopTitle();
    for (int other = KindStar; other <= KindGift; ++other)
        if (other != kind)
            setKindLook(other, false);
    setKindLook(kind, true);
    // Rows loaded for another period than the one now chosen are loaded again.
    const bool loaded = modelCount(kind) > 0 && m_loadedPeriod[kind] == periodOf(kind);
    // Stars and rich users share one period: star rows loaded for the week (1) are requested again
    // if the month (2) was chosen among the rich users meanwhile. A kind with no models yet is
    // also requested again, and the reset makes its earlier reply stale.
    if (loaded)
        return showKeptList(kind);
    // The kept footer and offset belong to rows that are about to be replaced.
    m_kept[kind] = {};
    resetTableView();
    // Set after the reset, which removes any footer.
    if (kind == KindGift)
        m_tableView->setFooterView(newLoadingFooter());
    startAsyncRequestData(true);
}

void TopViewController::keepShownList()
{
    // A list left while it bounced past an edge or glided is kept where it would have rested.
    const UITableView& table = *m_tableView->m_tableView;
    // With offsets allowed from 0 to 500, a list caught at -40 is kept at 0 and one caught at 530
    // at 500.
    const CGFloat y = std::clamp(table.contentOffset().y, table.minimumContentOffset().y, table.maximumContentOffset().y);
    m_kept[curSelItemIndex] = {m_tableView->footerView(), CGPointMake(0, y)};
}

// Needs `curSelItemIndex` to be `kind` already, because the reload asks for the row count of the
// shown kind.
void TopViewController::showKeptList(int kind)
{
    // Empties the slot as it is read: while a kind is shown, its footer belongs to the table, and
    // `loadingFooter` and `setFooter` look for it there.
    const KeptList kept = std::exchange(m_kept[kind], {});
    // The offset was measured on this kind's rows, so they have to be in the table before it is
    // set.
    m_tableView->reloadData();
    // The rows are put where they were left before the footer comes back, so that a footer in
    // sight asks for no page: only a drag or a tap asks.
    m_tableView->setFooterView(nullptr);
    m_tableView->m_tableView->setContentOffset(kept.offset);
    m_tableView->setFooterView(kept.footer);
}

void TopViewController::actionTop(UIButton*)
{
    topTitleLabel->setTextColor(UIColor::whiteColor());
    topArrowImgView->setImage(bundlePNG("topuparrow"));
    const bool gift = curSelItemIndex == KindGift;
    hidePopoverBtn->setHidden(false);
    // The order matters: the closing button is raised first and the menu after it, or the button
    // would cover the menu and take its taps.
    view()->bringSubviewToFront(hidePopoverBtn.get());
    auto& open = gift ? giftPopoverView : starPopoverView;
    (gift ? starPopoverView : giftPopoverView)->setHidden(true);
    open->setHidden(false);
    view()->bringSubviewToFront(open.get());
    // The looks are worked out at each opening, so a choice made since the last one needs no
    // update of its own.
    markMenuItems();
}

// Each item takes the selected or the other look: background image, then title colour, for
// the normal and the highlighted state.
void TopViewController::markMenuItems()
{
    const bool gift = curSelItemIndex == KindGift;
    const std::vector<std::shared_ptr<UIButton>> items =
        gift ? std::vector{thisWeekBtn, lastWeekBtn} : std::vector{dayBtn, weekBtn, monthBtn, superBtn};
    // Used as a position in `items`, whose order therefore has to follow the period or week
    // numbers.
    const int chosen = gift ? curSelGiftIndx : curSelStarIndex;
    for (size_t i = 0; i < items.size(); ++i) {
        // The four periods get top, middle, middle, bottom; the two weeks get top and bottom.
        const std::string position = i == 0 ? "top" : i + 1 == items.size() ? "bottom" : "middle";
        const std::string pressed = "toppopover" + position + "btnp", plain = "toppopover" + position + "btnn";
        const bool selected = int(i) == chosen;
        UIButton& item = *items[i];
        // The selected item swaps the two pictures: it wears the pressed one at rest and the plain
        // one while touched.
        item.setBackgroundImage(bundlePNG(selected ? pressed : plain), UIControlStateNormal);
        item.setTitleColor(selected ? kMenuGrey : kMenuLight, UIControlStateNormal);
        item.setBackgroundImage(bundlePNG(selected ? plain : pressed), UIControlStateHighlighted);
        item.setTitleColor(selected ? kMenuLight : kMenuGrey, UIControlStateHighlighted);
    }
}

// Hides both menus without asking which is open, so it can be called in any state.
void TopViewController::hidePopover()
{
    hidePopoverBtn->setHidden(true);
    starPopoverView->setHidden(true);
    giftPopoverView->setHidden(true);
    topArrowImgView->setImage(bundlePNG("topdownarrow"));
}

// The menu closes even when the current period is picked again, but then nothing is reloaded. The
// star menu opens only for stars and rich users, so the reset and the request concern one of
// these; the other notices the new period in `switchToKind`.
void TopViewController::choosePeriod(int period)
{
    hidePopover();
    if (period == curSelStarIndex)
        return;
    curSelStarIndex = period;
    // Reads the index set just above.
    setTopTitle();
    resetTableView();
    startAsyncRequestData(true);
}

// Works like `choosePeriod` with the gifts' own index, so a change of week leaves the rows of
// stars and rich users valid.
void TopViewController::chooseWeek(int week)
{
    hidePopover();
    if (week == curSelGiftIndx)
        return;
    curSelGiftIndx = week;
    setTopTitle();
    resetTableView();
    startAsyncRequestData(true);
}

void TopViewController::setTopTitle()
{
    if (curSelItemIndex == KindGift)
        topTitleLabel->setText(curSelGiftIndx == 1 ? "上周" : "本周");
    else
        topTitleLabel->setText(kPeriodTitles[curSelStarIndex >= 0 && curSelStarIndex <= 2 ? curSelStarIndex : 3]);
}

void TopViewController::resetTableView()
{
    // Zeroed before the reload, which reads it through the data source: the table empties although
    // the models are still held.
    rowCount(curSelItemIndex) = 0;
    page(curSelItemIndex) = 1;
    // Replies still on their way carry the older number and no longer match.
    nextGeneration(curSelItemIndex);
    m_tableView->reloadData();
    m_tableView->setFooterView(nullptr);
    m_tableView->m_tableView->setContentOffset(CGPointMake(0, 0));
    EmptyListNote::show(*m_tableView, "");
    m_tableView->showAivLoadingView();
}

std::shared_ptr<UIView> TopViewController::newLoadingFooter() const
{
    auto footer = std::make_shared<LMRefreshListLoadingView>(CGRectMake(0, 0, m_tableView->bounds().size.width, 30));
    footer->showLoadingView();
    return footer;
}

// Finds the footer in the table for the shown kind, else in the kind's kept slot. The result is
// null when there is no footer or it is a view of another type, so callers have to check it.
std::shared_ptr<LMRefreshListLoadingView> TopViewController::loadingFooter(int kind) const
{
    return std::dynamic_pointer_cast<LMRefreshListLoadingView>(kind == curSelItemIndex ? m_tableView->footerView()
                                                                                       : m_kept[kind].footer);
}

// For a kind not shown, the footer waits in its slot until `showKeptList` hands it to the table,
// so the table never displays another kind's footer.
void TopViewController::setFooter(int kind, std::shared_ptr<UIView> footer)
{
    if (kind == curSelItemIndex)
        m_tableView->setFooterView(std::move(footer));
    else
        m_kept[kind].footer = std::move(footer);
}

// Returns a reference, so the same call reads and sets the count. This is what the table shows;
// after a reset it is 0 while `modelCount` can still be above 0.
int& TopViewController::rowCount(int kind)
{
    return kind == KindStar ? topStarCount : kind == KindRich ? topRicherCount : topGiftCount;
}

int& TopViewController::page(int kind)
{
    return kind == KindStar ? starPage : kind == KindRich ? richerPage : giftPage;
}

// Counts the records held, shown or not; `switchToKind` uses it to tell whether a kind has rows to
// bring back.
size_t TopViewController::modelCount(int kind) const
{
    return kind == KindStar ? arrTopStar.size() : kind == KindRich ? arrTopRicher.size() : arrTopGift.size();
}

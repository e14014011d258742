/*
 * Runs the four-page area under the video: tab buttons, a moving arrow and a horizontal scroll
 * view. The scroll position decides which page is current: a tab tap only starts scrolling, and
 * scrollViewDidScroll then changes the index, empties the list page being left, informs the
 * delegate and loads the new one. List pages come in as a view with load and clear functions, any
 * of which may be absent. The room and star ids are kept here and handed over at each load, so a
 * page selected later gets the latest room.
 */
#include "room/LiveTabView.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/EmptyListNote.h"

#include <cmath>

using namespace lumora;

namespace {

// Over the private page until its first line.
constexpr const char* kNoPrivateLines = "暂无私聊消息";
// Shared by the button and by updateAudienceNum, which centres the icon and number within it.
constexpr CGRect kAudienceButtonFrame = {{116, 0}, {119, 30}};
constexpr CGFloat kAudienceIconWidth = 53;
// With the icon's 53 this fills the button's width of 119.
constexpr CGFloat kAudienceNumWidth = 66;

// A tab's picture: its base name ending in "p" (selected look) or "n".
std::shared_ptr<UIImage> tabImage(const char* base, bool selectedLook)
{
    return BundleImage::named(std::string(base) + (selectedLook ? "p" : "n"));
}

// The picture bases of the tab buttons in page order; the audience button has none.
constexpr const char* kButtonImages[] = {"publicchatbtn", "privatechatbtn", nullptr, "fanstopbtn"};

} // namespace

std::shared_ptr<LiveTabView> LiveTabView::initWithFrame(const CGRect& frame, const std::string& roomId,
                                                        const std::string& starId, LiveTabListPage audiencePage,
                                                        LiveTabListPage fansTopPage)
{
    // The object needs its shared pointer before build(), which calls shared_from_this to register
    // itself as target and delegate.
    auto view = std::make_shared<LiveTabView>(frame);
    view->m_room = roomId;
    view->m_star = starId;
    view->build(std::move(audiencePage), std::move(fansTopPage));
    return view;
}

void LiveTabView::build(LiveTabListPage audiencePage, LiveTabListPage fansTopPage)
{
    const CGSize size = bounds().size;
    auto background = std::make_shared<UIImageView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kTabHeight));
    background->setImage(BundleImage::named("livetabbg"));
    addSubview(background);

    m_arrow = std::make_shared<UIImageView>(CGRectMake(23, 25, 15, 5));
    m_arrow->setImage(BundleImage::named("livemovearrow"));
    addSubview(m_arrow);

    // The pages take what the tab row leaves: a height of 200 gives pages 170 high.
    m_pages = std::make_shared<UIScrollView>(CGRectMake(0, kTabHeight, size.width, size.height - kTabHeight));
    m_pages->setPagingEnabled(true);
    m_pages->setBounces(false);
    m_pages->setShowsHorizontalScrollIndicator(false);
    m_pages->setShowsVerticalScrollIndicator(false);
    addSubview(m_pages);

    // Must precede updateAudienceNum, which moves the icon and label made here.
    setupTabButton();
    updateAudienceNum(0);
    // Both list pages must be stored before updateScrollView places their views.
    m_audiencePage = std::move(audiencePage);
    m_fansTopPage = std::move(fansTopPage);
    updateScrollView();
    // Told of offsets only once every page is in place.
    m_pages->setDelegate(std::static_pointer_cast<LiveTabView>(shared_from_this()));
}

void LiveTabView::setupTabButton()
{
    auto self = std::static_pointer_cast<LiveTabView>(shared_from_this());
    // Frames, actions and picture bases are all indexed by Page, so their order must follow that
    // enum. The four widths add up to 320.
    const CGRect frames[] = {CGRectMake(0, 0, 60, 30), CGRectMake(60, 0, 56, 30), kAudienceButtonFrame,
                             CGRectMake(235, 0, 85, 30)};
    void (LiveTabView::*actions[])(UIButton*) = {&LiveTabView::actionPublic, &LiveTabView::actionPrivate,
                                                &LiveTabView::actionAudience, &LiveTabView::actionFansTop};

    // Icon and number are separate views because they shift with the count. They are added before
    // the buttons, so the audience button lies above them and takes the touches.
    m_audienceIcon = std::make_shared<UIImageView>(CGRectMake(116, 0, kAudienceIconWidth, 30));
    m_audienceIcon->setImage(tabImage("audiencebtn", false));
    addSubview(m_audienceIcon);
    m_audienceNum = std::make_shared<UILabel>(CGRectMake(169, 6, kAudienceNumWidth, 18));
    m_audienceNum->setFont(UIFont::systemFontOfSize(13));
    m_audienceNum->setTextColor(UIColor(1.0, 0.753, 0));
    m_audienceNum->setTextAlignment(NSTextAlignmentLeft);
    m_audienceNum->setBackgroundColor(UIColor::clearColor());
    addSubview(m_audienceNum);

    for (int page = PublicChat; page <= FansTop; ++page) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(frames[page]);
        button->setExclusiveTouch(true);
        if (kButtonImages[page]) {
            button->setImage(tabImage(kButtonImages[page], page == PublicChat), UIControlStateNormal);
            // The highlighted picture is the opposite of the normal one, so a press is visible on
            // selected and unselected tabs alike.
            button->setImage(tabImage(kButtonImages[page], page != PublicChat), UIControlStateHighlighted);
        }
        button->addTarget(self, actions[page], UIControlEventTouchUpInside);
        m_buttons[page] = button;
        addSubview(button);
    }
    // This button has no pictures of its own, so its pressed look is imitated by swapping the icon
    // on touch events.
    m_buttons[Audience]->addTarget(self, &LiveTabView::actionDown, UIControlEventTouchDown);
    m_buttons[Audience]->addTarget(self, &LiveTabView::actionDragExit, UIControlEventTouchDragExit);
}

void LiveTabView::updateScrollView()
{
    const CGSize size = m_pages->bounds().size;
    // Pages lie side by side: at a width of 320 the audience page starts at 640.
    auto frameOf = [&](int page) { return CGRectMake(page * size.width, 0, size.width, size.height); };
    m_publicChatView = LumoraChatView::initWithFrame(frameOf(PublicChat), true);
    m_privateChatView = LumoraChatView::initWithFrame(frameOf(PrivateChat), false);
    m_pages->addSubview(m_publicChatView);
    m_pages->addSubview(m_privateChatView);
    sayNoPrivateLines();
    for (auto* list : {&m_audiencePage, &m_fansTopPage})
        if (list->view) {
            list->view->setFrame(frameOf(list == &m_audiencePage ? Audience : FansTop));
            m_pages->addSubview(list->view);
        }
    // Four widths whatever pages exist, so that offsets keep matching the Page values.
    m_pages->setContentSize(CGSizeMake(4 * size.width, size.height));
}

const LiveTabListPage* LiveTabView::listPage(int index) const
{
    // The chat pages give null: they have no list to load or clear.
    return index == Audience ? &m_audiencePage : index == FansTop ? &m_fansTopPage : nullptr;
}

void LiveTabView::changeRoom(const std::string& roomId, const std::string& starId)
{
    if (roomId == m_room && starId == m_star)
        return;
    m_room = roomId;
    m_star = starId;
    // Only the list on screen is reloaded; the other gets the new ids when its tab is selected.
    if (auto list = listPage(m_curTabIndex)) {
        // Emptied first, so the former room's entries do not stay while the new ones load.
        if (list->clear)
            list->clear();
        if (list->load)
            list->load(m_room, m_star);
    }
}

void LiveTabView::loadWebRequest()
{
    m_publicChatView->loadWebRequest();
    m_privateChatView->loadWebRequest();
    sayNoPrivateLines(); // the page starts again without lines
}

void LiveTabView::sayNoPrivateLines()
{
    // A page that cannot be shown keeps saying so, with nothing about its lines over that.
    if (!m_privateChatView->saysItCannotShow())
        EmptyListNote::show(*m_privateChatView, kNoPrivateLines);
}

void LiveTabView::loadChatMsg(bool isPublic, const std::string& message)
{
    (isPublic ? m_publicChatView : m_privateChatView)->loadChatMsg(message);
    // Only the private page carries the note, so public lines leave it alone.
    if (!isPublic)
        EmptyListNote::show(*m_privateChatView, "");
}

void LiveTabView::resetScrollViewOffset(CGFloat x) { m_pages->setContentOffset(CGPointMake(x, 0), true); }

void LiveTabView::showPage(Page page)
{
    // The current index is left alone here; scrollViewDidScroll updates it as the page comes into
    // view. Page 2 at a width of 320 scrolls to 640.
    if (m_curTabIndex != page)
        resetScrollViewOffset(int(page) * m_pages->bounds().size.width);
}

void LiveTabView::updateAudienceNum(int count)
{
    const CGRect button = kAudienceButtonFrame;
    CGRect icon = m_audienceIcon->frame();
    // With nobody to count, the icon stands alone in the middle: 116 + (119 - 53) / 2 = 149.
    if (count < 1) {
        m_audienceNum->setText("");
        icon.origin.x = button.origin.x + (button.size.width - icon.size.width) * 0.5;
        m_audienceIcon->setFrame(icon);
        return;
    }
    const std::string text = "(" + std::to_string(count) + ")";
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(13);
    style.constraint = CGSizeMake(kAudienceNumWidth, 30);
    const CGFloat width = TextLayout::measure(text, style).width;
    m_audienceNum->setText(text);
    // Icon and number are centred together. If "(25)" measures 28, the icon starts at 116 + (119 -
    // 28 - 53) / 2 = 135 and the number at 188.
    icon.origin.x = button.origin.x + (button.size.width - width - icon.size.width) * 0.5;
    m_audienceIcon->setFrame(icon);
    CGRect label = m_audienceNum->frame();
    label.origin.x = icon.origin.x + icon.size.width;
    label.size.width = width;
    m_audienceNum->setFrame(label);
}

void LiveTabView::updateAudienceData()
{
    // A hidden audience page needs no reload, since selecting it loads it.
    if (m_curTabIndex == Audience && m_audiencePage.load)
        m_audiencePage.load(m_room, m_star);
}

void LiveTabView::actionPublic(UIButton*) { showPage(PublicChat); }

void LiveTabView::actionPrivate(UIButton*) { showPage(PrivateChat); }

void LiveTabView::actionFansTop(UIButton*) { showPage(FansTop); }

void LiveTabView::actionAudience(UIButton*)
{
    if (m_curTabIndex != Audience)
        showPage(Audience);
    else
        setAudienceIconPressed(true);
}

// Touching shows the opposite of the present look; actionDragExit restores it when the finger
// slides off.
void LiveTabView::actionDown(UIButton*) { setAudienceIconPressed(m_curTabIndex != Audience); }

void LiveTabView::actionDragExit(UIButton*) { setAudienceIconPressed(m_curTabIndex == Audience); }

void LiveTabView::setAudienceIconPressed(bool pressed) { m_audienceIcon->setImage(tabImage("audiencebtn", pressed)); }

void LiveTabView::scrollViewDidScroll(UIScrollView* scrollView)
{
    const CGFloat width = scrollView->bounds().size.width;
    // A view without width would make the division below meaningless.
    if (width <= 0)
        return;
    // The page changes once half of the next one is in view. At a width of 320, offset 159 gives
    // 0, 160 gives 1 and 480 gives 2. A long animated jump can pass through the pages between,
    // which are then selected in turn.
    const int index = int(std::floor((scrollView->contentOffset().x - width * 0.5) / width)) + 1;
    if (index == m_curTabIndex || index < PublicChat || index > FansTop)
        return;
    // Must run before the index changes, because the index finds the page being left.
    if (auto left = listPage(m_curTabIndex); left && left->clear)
        left->clear();
    m_curTabIndex = index;
    auto delegate = m_delegate.lock();
    // The index is already updated, so a delegate that asks for curTabIndex() sees the new page.
    // The list is loaded only after this call.
    if (delegate)
        delegate->LiveTabViewDidSelectedAtIndex(this, index);
    changeSelectedBtnImg(m_buttons[index].get());
    // True for the two chat pages only.
    if (delegate)
        delegate->showBottomView(index <= PrivateChat);
}

void LiveTabView::changeSelectedBtnImg(UIButton* selected)
{
    // Centres the arrow under the button: for the private tab, 60 + (56 - 15) / 2 = 80.5.
    startMoveAnimation(selected->frame().origin.x + (selected->frame().size.width - m_arrow->frame().size.width) * 0.5);
    int selectedPage = PublicChat;
    for (int page = PublicChat; page <= FansTop; ++page) {
        const bool isSelected = m_buttons[page].get() == selected;
        if (isSelected)
            selectedPage = page;
        if (kButtonImages[page]) {
            m_buttons[page]->setImage(tabImage(kButtonImages[page], isSelected), UIControlStateNormal);
            m_buttons[page]->setImage(tabImage(kButtonImages[page], !isSelected), UIControlStateHighlighted);
        }
    }
    // The audience icon is set apart, as the loop skips the tab without pictures.
    setAudienceIconPressed(selectedPage == Audience);
    if (auto list = listPage(selectedPage); list && list->load)
        list->load(m_room, m_star);
}

void LiveTabView::startMoveAnimation(CGFloat x)
{
    UIView::beginAnimations("moveArrow");
    UIView::setAnimationDuration(kArrowSeconds);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    CGRect arrow = m_arrow->frame();
    arrow.origin.x = x;
    // The move is animated because it falls between beginAnimations and commitAnimations.
    m_arrow->setFrame(arrow);
    UIView::commitAnimations();
}

void LiveTabView::tellDelegate(void (LiveTabViewDelegate::*action)(const AudienceInfo&), const AudienceInfo& audience)
{
    // The six forwards below share this check; without a living delegate the action is dropped.
    if (auto delegate = m_delegate.lock())
        (delegate.get()->*action)(audience);
}

void LiveTabView::lookAudienceFile(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::lookAudienceInfo, a); }

void LiveTabView::sendChatMsg(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::sendChatMsgToAudience, a); }

void LiveTabView::sendGift(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::sendGiftToAudience, a); }

void LiveTabView::sendKickout(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::kickoutAudience, a); }

void LiveTabView::sendBanspeak(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::banAudienceSpeak, a); }

void LiveTabView::sendWarn(const AudienceInfo& a) { tellDelegate(&LiveTabViewDelegate::showWarningView, a); }

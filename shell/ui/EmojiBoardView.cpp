/*
 * Builds the emoji keyboard and answers its taps and scrolls. The normal pages, their page control
 * and the buttons are laid out at once; the second set of pages is added on the first switch to
 * it. A tap on an emoji travels as a number in the button's tag, which is looked up in the table
 * of the selected board and passed to the delegate. Page views and page controls follow each other
 * in both directions, through whichever pair m_selectedType picks.
 */
#include "shell/ui/EmojiBoardView.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "service/UserInfo.h"

using lumora::CGRectMake;
using lumora::UIButton;
using lumora::UIImage;

namespace {


// Pages are as wide as the screen, whatever the board's frame: content size, key frames, offsets
// and page numbers must all use this one width to agree.
double screenWidth()
{
    return lumora::UIScreen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<EmojiBoardView> EmojiBoardView::initWithFrame(const lumora::CGRect& frame)
{
    // The board must be owned by a shared_ptr before build runs, since build calls
    // shared_from_this to register the board as target and delegate.
    auto board = std::make_shared<EmojiBoardView>(frame);
    board->build();
    return board;
}

void EmojiBoardView::build()
{
    const double width = screenWidth();
    auto background = std::make_shared<lumora::UIImageView>(bounds());
    if (auto image = UIImage::imageNamed(std::string(kFolder) + "background_emoji"))
        background->setImage(image->resizableImageWithCapInsets(lumora::UIEdgeInsetsMake(30, 30, 30, 30)));
    addSubview(background);

    _containView = std::make_shared<lumora::UIView>(CGRectMake(0, 0, width, kPagesHeight));
    addSubview(_containView);
    // Only the table's size sets the number of keys, so its numbers must run from 1 without gaps
    // for each key to find its code.
    const int count = static_cast<int>(getNomalEmojiDictionary().size());
    _emojiScrollView = makePages(count, 0);
    _containView->addSubview(_emojiScrollView);
    _emojiPageControl = makePageControl(pageCount(count));
    addSubview(_emojiPageControl);

    const double buttonsY = _emojiPageControl->frame().origin.y + 20;
    // Read once, while building: without a VIP level both button pointers stay null, which the
    // later methods check for.
    if (UserInfo::sharedInstance().vipLevel > 0) {
        _normalBtn = makeButton(CGRectMake(0, buttonsY, 130, 35), "normal_emoji_normal", lumora::UIControlStateSelected,
                                "normal_emoji_selected", &EmojiBoardView::clickEmojiType);
        _normalBtn->setSelected(true);
        _vipBtn = makeButton(CGRectMake(130, buttonsY, 130, 35), "vip_emoji_normal", lumora::UIControlStateSelected,
                             "vip_emoji_selected", &EmojiBoardView::clickEmojiType);
    }
    makeButton(CGRectMake(260, buttonsY, 60, 35), "emoji_send_normal", lumora::UIControlStateHighlighted,
               "emoji_send_hl", &EmojiBoardView::clickSendEmoji);
}

std::shared_ptr<lumora::UIScrollView> EmojiBoardView::makePages(int itemsCount, int emojiType)
{
    auto pages = std::make_shared<lumora::UIScrollView>(_containView->bounds());
    // A drag ends on a whole page; the dots below, not bars, tell which one.
    pages->setPagingEnabled(true);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setAutoresizingMask(lumora::UIViewAutoresizingFlexibleLeftMargin | lumora::UIViewAutoresizingFlexibleBottomMargin);
    pages->setDelegate(std::static_pointer_cast<EmojiBoardView>(shared_from_this()));
    // Three pages on a 320-point screen make 960 points; the height equals the view's own, which
    // leaves nothing to scroll vertically.
    pages->setContentSize({pageCount(itemsCount) * screenWidth(), _containView->bounds().size.height});
    layoutScrollView(*pages, itemsCount, emojiType);
    return pages;
}

std::shared_ptr<lumora::UIPageControl> EmojiBoardView::makePageControl(int pages)
{
    auto control = std::make_shared<lumora::UIPageControl>(CGRectMake((screenWidth() - 100) / 2, kPagesHeight, 100, 20));
    control->setNumberOfPages(pages);
    control->setCurrentPage(0);
    control->addTarget(std::static_pointer_cast<EmojiBoardView>(shared_from_this()), &EmojiBoardView::pageChange,
                       lumora::UIControlEventValueChanged);
    return control;
}

std::shared_ptr<UIButton> EmojiBoardView::makeButton(const lumora::CGRect& frame, const std::string& image,
                                                     unsigned imageState, const std::string& secondImage,
                                                     void (EmojiBoardView::*action)(UIButton*))
{
    auto button = UIButton::buttonWithType(lumora::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setImage(UIImage::imageNamed(std::string(kFolder) + image), lumora::UIControlStateNormal);
    button->setImage(UIImage::imageNamed(std::string(kFolder) + secondImage), imageState);
    button->addTarget(std::static_pointer_cast<EmojiBoardView>(shared_from_this()), action,
                      lumora::UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void EmojiBoardView::layoutScrollView(lumora::UIScrollView& scrollView, int itemsCount, int emojiType)
{
    auto self = std::static_pointer_cast<EmojiBoardView>(shared_from_this());
    for (const Slot& slot : slots(itemsCount, {screenWidth(), scrollView.frame().size.height})) {
        auto key = UIButton::buttonWithType(lumora::UIButtonTypeCustom);
        key->setFrame(slot.frame);
        if (slot.emojiIndex == kDeleteKey) {
            key->setImage(UIImage::imageNamed(std::string(kFolder) + "delete_emoji_btn.png"), lumora::UIControlStateNormal);
            key->addTarget(self, &EmojiBoardView::backEmoji, lumora::UIControlEventTouchUpInside);
        } else {
            // The first emoji, index 0, gets tag 1325 and image number 1; emojiBtnClicked
            // subtracts the base to get the 1 back.
            key->setTag(kEmojiTagBase + 1 + slot.emojiIndex);
            key->setImage(UIImage::imageNamed(emojiImageName(std::to_string(slot.emojiIndex + 1), emojiType)),
                          lumora::UIControlStateNormal);
            key->addTarget(self, &EmojiBoardView::emojiBtnClicked, lumora::UIControlEventTouchUpInside);
        }
        scrollView.addSubview(key);
    }
}

void EmojiBoardView::setSelectedType(int type)
{
    // Switching to the same type again would swap the two page views and bring the wrong one to
    // the front.
    if (type == m_selectedType)
        return;
    m_selectedType = type;
    switchEmojiTypeWithType(type);
}

void EmojiBoardView::switchEmojiTypeWithType(int type)
{
    if (type != 0 && type != 1)
        return;
    // New pages are added last and so already lie in front; only later switches need the exchange.
    if (type == 1 && !_emojiVipScrollView) {
        _emojiVipScrollView = makePages(static_cast<int>(getVipEmojiDictionary().size()), 1);
        _containView->addSubview(_emojiVipScrollView);
        _vipPageControl = makePageControl(pageCount(static_cast<int>(getVipEmojiDictionary().size())));
        addSubview(_vipPageControl);
    } else if (_emojiVipScrollView) {
        _containView->exchangeSubviewAtIndex(0, 1);
    }
    if (_vipBtn)
        _vipBtn->setSelected(type == 1);
    if (_normalBtn)
        _normalBtn->setSelected(type == 0);
}

void EmojiBoardView::clickEmojiType(UIButton* sender)
{
    const bool vip = sender && sender == _vipBtn.get();
    // Without VIP buttons _vipBtn and _normalBtn are null, so a null sender would match them if it
    // were not ruled out first.
    if (!vip && (!sender || sender != _normalBtn.get()))
        return;
    // Comes first because it may create the VIP pages that the next lines show or hide.
    setSelectedType(vip ? 1 : 0);
    if (_emojiVipScrollView) { // made together with its page control
        _emojiVipScrollView->setHidden(!vip);
        _vipPageControl->setHidden(!vip);
    }
    // Both page controls share one place, so just one may be visible.
    _emojiPageControl->setHidden(vip);
    _emojiScrollView->setHidden(vip);
}

void EmojiBoardView::emojiBtnClicked(UIButton* sender)
{
    if (!sender)
        return;
    const int number = sender->tag() - kEmojiTagBase;
    // The VIP button's selected state picks the table; boards without that button use the normal
    // one.
    const EmojiDictionary& table = _vipBtn && _vipBtn->isSelected() ? getVipEmojiDictionary() : getNomalEmojiDictionary();
    const auto entry = table.find(std::to_string(number));
    // A number that the table lacks is still reported, with no code.
    const std::optional<std::string> code = entry == table.end() ? std::nullopt : std::optional(entry->second);
    if (auto d = delegate())
        d->emojiBoardView(this, number, code);
}

void EmojiBoardView::backEmoji(UIButton*)
{
    if (auto d = delegate())
        d->emojiBoardViewDeleteEmoji();
}

void EmojiBoardView::clickSendEmoji(UIButton* sender)
{
    if (auto d = delegate())
        d->emojiBoardView(this, sender);
}

void EmojiBoardView::hideOptionBtns()
{
    if (_normalBtn)
        _normalBtn->setHidden(true);
    if (_vipBtn)
        _vipBtn->setHidden(true);
}

lumora::UIScrollView* EmojiBoardView::shownPages() const
{
    // Falls back to the normal pages until the VIP ones exist.
    return m_selectedType == 1 && _emojiVipScrollView ? _emojiVipScrollView.get() : _emojiScrollView.get();
}

lumora::UIPageControl* EmojiBoardView::shownPageControl() const
{
    return m_selectedType == 1 && _vipPageControl ? _vipPageControl.get() : _emojiPageControl.get();
}

void EmojiBoardView::scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView)
{
    // An offset of 640 on a 320-point screen is page 2, counted from 0; the cast drops any
    // fraction.
    if (scrollView)
        shownPageControl()->setCurrentPage(static_cast<int>(scrollView->contentOffset().x / screenWidth()));
}

void EmojiBoardView::scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate)
{
    // While the view still glides the offset is not final; scrollViewDidEndDecelerating then does
    // the update.
    if (!willDecelerate)
        scrollViewDidEndDecelerating(scrollView);
}

void EmojiBoardView::pageChange(lumora::UIPageControl*)
{
    // The control has already moved to the new page; the pages glide after it, to 640 for page 2
    // at 320 points.
    shownPages()->setContentOffset({shownPageControl()->currentPage() * screenWidth(), 0}, true);
}

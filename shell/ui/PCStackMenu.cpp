/*
 * Shows a fan of cards in an overlay window and reports the one picked. The factories place the
 * cards hidden at a common start position; show spreads and turns them by a direction table, and
 * the touch handlers highlight the card under a single finger until its release picks a card or
 * dismisses the menu. Both exits fold the cards back onto the first one's frame and end in
 * closeWindow, with m_closing blocking touches and a second exit meanwhile. Window and menu hold
 * each other, so the menu lives until closeWindow breaks that loop.
 */
#include "shell/ui/PCStackMenu.h"

#include "platform/ui/UIEvent.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using namespace lumora;

namespace {

// Per direction: the step of each card (+1 down, -1 up), its turn in degrees, the side of the
// rotation centre (+1 right, -1 left) and whether the centre's y is measured from the bottom.
struct Direction {
    int step;
    double turnDegrees;
    int side;
    bool fromBottom;
};
// Indexed by the menu direction. Row 1, for example, sends card 2 up by two card heights and turns
// it 4 degrees about a point to the right.
constexpr Direction kDirections[] = {
    {+1, -2, -1, true}, {-1, +2, +1, true}, {+1, +2, -1, false}, {-1, -2, -1, true}, {+1, -2, +1, false},
};

// A number outside 0 to 4 falls back to row 0.
const Direction& direction(int d)
{
    return kDirections[d >= 0 && d < int(std::size(kDirections)) ? d : 0];
}

// The rotation by `angle` about `p`.
CGAffineTransform rotationAbout(double angle, CGPoint p)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The last two terms are p minus the rotated p, which leaves p where it is. At angle 0 the
    // result is the identity, so the first card of a fan is not turned.
    return {c, s, -s, c, p.x - p.x * c + p.y * s, p.y - p.x * s - p.y * c};
}

constexpr double kShowDuration = 0.2;
constexpr double kCollapseOthersDuration = 0.1;
constexpr double kCollapseDuration = 0.2;

} // namespace

PCStackMenu::PCStackMenu(Key) : UIView(UIScreen::mainScreen().bounds())
{
    setBackgroundColor(UIColor::clearColor());
}

// The window is made here and not in the constructor, since shared_from_this works only once a
// shared_ptr owns the menu.
std::shared_ptr<PCStackMenu> PCStackMenu::create(int direction)
{
    auto menu = std::make_shared<PCStackMenu>(Key{});
    menu->m_menuDirection = direction;
    menu->createOverlayWindow();
    return menu;
}

void PCStackMenu::createOverlayWindow()
{
    // Has to be read before makeKeyAndVisible, which makes the overlay the key window.
    m_previousKeyWindow = UIWindow::keyWindow();
    m_overlayWindow = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    m_overlayWindow->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_overlayWindow->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_overlayWindow->makeKeyAndVisible();
    m_overlayWindow->addSubview(shared_from_this());
}

std::shared_ptr<PCStackMenu> PCStackMenu::makeWithTitles(const std::vector<std::string>& titles, const Images& images,
                                                         CGPoint start, const UIView* view, CGFloat itemHeight,
                                                         int direction)
{
    auto menu = create(direction);
    const bool leftEdge = direction == 1 || direction == 4;
    const bool below = direction == 2 || direction == 4;
    const CGFloat width = menu->bounds().size.width;
    // With a menu 320 wide, cards 40 high and a start of 300, 400, direction 1 gives x 0, y 360
    // and width 300, while direction 2 gives x 300, y 400 and width 20.
    const CGRect rect = CGRectMake(leftEdge ? 0 : start.x, below ? start.y : start.y - itemHeight,
                                   leftEdge ? start.x : width - start.x, itemHeight);
    // The longer list sets the number of cards; the shorter one leaves an empty title or a null
    // image.
    const size_t count = std::max(titles.size(), images.size());
    for (size_t i = 0; i < count; ++i)
        menu->addItem(std::make_shared<Item>(menu->convertRectFromView(rect, view), i < titles.size() ? titles[i] : "",
                                             i < images.size() ? images[i] : nullptr,
                                             leftEdge ? NSTextAlignmentRight : NSTextAlignmentLeft));
    return menu;
}

std::shared_ptr<PCStackMenu> PCStackMenu::makeWithImages(const Images& leftImages, const Images& rightImages,
                                                         CGPoint start, const UIView* view, CGFloat itemHeight,
                                                         int direction)
{
    auto menu = create(direction);
    menu->m_closeImgView = std::make_shared<UIImageView>(CGRectMake(240, menu->bounds().size.height - 49, 80, 49));
    menu->showCloseImage(false);
    // Added before the cards, so that they lie over it.
    menu->addSubview(menu->m_closeImgView);

    const size_t count = std::max(leftImages.size(), rightImages.size());
    for (size_t i = 0; i < count; ++i) {
        auto left = i < leftImages.size() ? leftImages[i] : nullptr;
        auto right = i < rightImages.size() ? rightImages[i] : nullptr;
        const CGFloat rightWidth = right ? right->size().width : 0;
        // A right image 60 wide makes the card (60 + 116) / 2 + 10 = 98 wide; without one it is
        // 68.
        const CGRect rect = CGRectMake(start.x, start.y - itemHeight, (rightWidth + 116) * 0.5 + 10, itemHeight);
        menu->addItem(std::make_shared<Item>(menu->convertRectFromView(rect, view), left, right));
    }
    return menu;
}

std::shared_ptr<PCStackMenu> PCStackMenu::showStackMenu(const std::vector<std::string>& titles, const Images& images,
                                                        CGPoint start, const UIView* view, CGFloat itemHeight,
                                                        int direction, SelectBlock onSelect)
{
    auto menu = makeWithTitles(titles, images, start, view, itemHeight, direction);
    menu->show(std::move(onSelect));
    return menu;
}

void PCStackMenu::addItem(std::shared_ptr<Item> item)
{
    item->setAlpha(0.5);
    item->setHidden(true);
    addSubview(item);
    // The position in this list is the index that the select block receives, so the order of
    // adding matters.
    m_items.push_back(std::move(item));
}

CGPoint PCStackMenu::centerPointForRotation(const Item& item) const
{
    const Direction& d = direction(m_menuDirection);
    const CGFloat y = item.frame().origin.y;
    // In a menu 480 high, a card whose top is at 400 gets y 80 when measured from the bottom and
    // -400 otherwise: the way down to the lower edge or up to the upper one.
    return CGPointMake(d.side * bounds().size.width, d.fromBottom ? bounds().size.height - y : -y);
}

void PCStackMenu::show(SelectBlock onSelect)
{
    m_block = std::move(onSelect);
    for (auto& item : m_items)
        item->setHidden(false);
    auto self = std::static_pointer_cast<PCStackMenu>(shared_from_this());
    UIView::animateWithDuration(kShowDuration, [self] {
        const Direction& d = direction(self->m_menuDirection);
        for (size_t i = 0; i < self->m_items.size(); ++i) {
            Item& item = *self->m_items[i];
            CGRect frame = item.frame();
            frame.origin.y += d.step * CGFloat(i) * frame.size.height;
            item.setFrame(frame);
            const double angle = double(i) * d.turnDegrees * std::numbers::pi / 180;
            // The frame has to be final before the turn: centerPointForRotation reads its y, and
            // the frame of a turned view is only the box around it.
            item.setTransform(rotationAbout(angle, self->centerPointForRotation(item)));
            item.setAlpha(1.0);
        }
    });
}

void PCStackMenu::dismissWithSelect(Item* selected)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](auto& item) { return item.get() == selected; });
    // A pointer that is not among the cards, null included, is ignored.
    if (m_closing || found == m_items.end())
        return;
    m_closing = true;
    const int index = int(found - m_items.begin());
    selected->setHighlighted(true);
    // show gives the first card neither a shift nor a turn, so its frame is still the start
    // rectangle.
    const CGRect first = m_items.front()->frame();
    auto self = std::static_pointer_cast<PCStackMenu>(shared_from_this());
    auto collapse = [first](Item& item, double alpha) {
        // The turn comes off first, because setting the frame of a transformed view does not give
        // it that plain rectangle.
        item.setTransform(CGAffineTransformIdentity);
        item.setFrame(first);
        item.setAlpha(alpha);
    };
    // Two stages: the other cards fold within 0.1 s and are hidden, then the picked one follows in
    // 0.2 s. The raw pointer stays valid because self keeps the menu, and with it the cards,
    // alive.
    UIView::animateWithDuration(
        kCollapseOthersDuration,
        [self, selected, collapse] {
            for (auto& item : self->m_items)
                if (item.get() != selected)
                    collapse(*item, 0.3);
        },
        [self, selected, index, collapse](bool) {
            for (auto& item : self->m_items)
                if (item.get() != selected)
                    item->setHidden(true);
            UIView::animateWithDuration(
                kCollapseDuration, [selected, collapse] { collapse(*selected, 0.5); },
                [self, index](bool) {
                    // Calls a copy, so that the block survives a change of m_block during the
                    // call. It runs before closeWindow, which would have cleared it.
                    if (auto block = self->m_block)
                        block(index);
                    self->closeWindow();
                });
        });
}

void PCStackMenu::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    // A menu without cards has no front to read, but its window still has to close.
    const CGRect first = m_items.empty() ? CGRectZero : m_items.front()->frame();
    auto self = std::static_pointer_cast<PCStackMenu>(shared_from_this());
    UIView::animateWithDuration(
        kCollapseDuration,
        [self, first] {
            for (auto& item : self->m_items) {
                item->setTransform(CGAffineTransformIdentity);
                item->setFrame(first);
                item->setAlpha(0.3);
            }
        },
        [self](bool) { self->closeWindow(); });
}

void PCStackMenu::closeWindow()
{
    m_block = nullptr;
    // Moving the pointer out ends the mutual ownership and makes a second call return early; the
    // local keeps the window alive until the key status is settled.
    auto window = std::move(m_overlayWindow);
    if (!window)
        return;
    window->setHidden(true);
    // The screen below takes the keyboard and touches again, as it had them before the menu.
    if (UIWindow::keyWindow() == window)
        if (auto previous = m_previousKeyWindow.lock())
            previous->makeKeyWindow();
}

void PCStackMenu::clearHighlightWithExcept(const Item* except)
{
    // A null argument matches no card and so clears them all.
    for (auto& item : m_items)
        item->setHighlighted(item.get() == except);
}

void PCStackMenu::showCloseImage(bool pressed)
{
    // Menus made from titles have no such view, and for them this does nothing.
    if (m_closeImgView)
        m_closeImgView->setImage(UIImage::imageNamed(pressed ? "morebtnp" : "morebtns"));
}

// Gives three answers: no value when the touch is to be ignored, a null pointer when a single
// touch lies beside the cards, and otherwise the card.
std::optional<PCStackMenu::Item*> PCStackMenu::touchedItem(const UITouchSet& touches, UIEvent* event) const
{
    // allTouches also counts fingers that did not change in this event, so a second finger resting
    // on the screen makes the touch ignored.
    const UITouchSet& all = event ? event->allTouches() : touches;
    if (m_closing || all.size() != 1 || !all.front())
        return std::nullopt;
    // The turned card itself, not the box around it: the boxes of a fan overlap. The card
    // added last lies on top.
    const CGPoint p = all.front()->locationInView(this);
    for (auto item = m_items.rbegin(); item != m_items.rend(); ++item)
        if ((*item)->bounds().contains((*item)->convertPointFromView(p, this)))
            return item->get();
    return nullptr;
}

void PCStackMenu::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto item = touchedItem(touches, event)) {
        showCloseImage(true);
        clearHighlightWithExcept(*item);
    }
}

void PCStackMenu::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    // Sliding off the cards yields a null pointer, which takes the highlight away.
    if (auto item = touchedItem(touches, event))
        clearHighlightWithExcept(*item);
}

void PCStackMenu::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto item = touchedItem(touches, event);
    if (!item)
        return;
    showCloseImage(false);
    clearHighlightWithExcept(*item);
    // A release beside the cards closes the menu without calling the select block.
    if (*item)
        dismissWithSelect(*item);
    else
        dismiss();
}

void PCStackMenu::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (m_closing)
        return;
    // A cancelled touch neither picks nor dismisses; the menu stays open with its idle look.
    showCloseImage(false);
    clearHighlightWithExcept(nullptr);
}

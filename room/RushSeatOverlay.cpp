/*
 * Keeps a row of paid seats in step with the service's list and the pushed changes, and opens the
 * ticket dialog for a tapped seat. `m_arrSeat` holds the state, and the views are found again by
 * tag, a base plus the slot. Slots count from 0, the seat ids of pushed changes and bids from 1.
 * The bottom bar must exist before the seats are added to it, and the room must be set before the
 * list is requested, because the request carries its id.
 */
#include "room/RushSeatOverlay.h"

#include "gifts/ServiceFailureText.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "room/RushSeatLook.h"
#include "room/RushSeatTickets.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LiveNotLoginView.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr double kLoginSlideSeconds = 0.3;
constexpr CGFloat kTallHeaderHeight = 88;
// The video area: a tap there closes the overlay.
constexpr CGFloat kVideoTop = 40, kVideoHeight = 200;

} // namespace

std::shared_ptr<RushSeatOverlay> RushSeatOverlay::self()
{
    // Works only once a shared pointer owns the overlay, so nothing that calls this may run in a
    // constructor.
    return std::static_pointer_cast<RushSeatOverlay>(shared_from_this());
}

void RushSeatOverlay::setRoom(const StarInfo& star, bool isLiving)
{
    m_curItem = star;
    m_isLiving = isLiving;
}

void RushSeatOverlay::addBottomBar(CGFloat top, const char* tallHeader, const char* panel)
{
    const CGSize size = bounds().size;
    m_bottomBar = std::make_shared<UIView>(CGRectMake(0, top, size.width, size.height - top));
    m_bottomBar->setBackgroundColor(UIColor::blackColor());
    m_bottomBar->setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);
    addSubview(m_bottomBar);
    const CGSize bar = m_bottomBar->bounds().size;
    if (!DeviceInfo::isIphone5Device()) {
        rush_seat_look::picture(*m_bottomBar, m_bottomBar->bounds(), panel);
        return;
    }
    rush_seat_look::picture(*m_bottomBar, CGRectMake(0, 0, bar.width, kTallHeaderHeight), tallHeader);
    // The panel takes what the header leaves: in a bar 300 high it starts at 88 and is 212 high.
    rush_seat_look::picture(*m_bottomBar, CGRectMake(0, kTallHeaderHeight, bar.width, bar.height - kTallHeaderHeight), panel);
}

void RushSeatOverlay::addSeats()
{
    const SeatLook& look = seatLook();
    // All slots start empty. This size is also the limit for list entries and pushed seat ids
    // later on.
    m_arrSeat.assign(look.count, nullptr);
    for (int slot = 0; slot < look.count; ++slot) {
        showEmptySeat(slot);
        auto seatButton = rush_seat_look::button(*m_bottomBar, seatButtonFrame(emptySeatFrame(slot)), look.buttonNormal,
                                                 look.buttonHighlighted, self(), &RushSeatOverlay::clickRushSeat);
        // The tag is how `clickRushSeat` learns the seat: slot 2 gets 7790, which it turns back
        // into seat 3.
        seatButton->setTag(kSeatButtonTag + slot);
    }
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &RushSeatOverlay::tapped);
    // The delegate lets the overlay refuse touches; without it the tap would also compete for
    // those on buttons and in the dialog.
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self()));
    addGestureRecognizer(tap);
}

// Touches on a button are the button's; while the ticket dialog is open its dimmed background
// takes them.
bool RushSeatOverlay::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    auto view = touch->view();
    // Only the touched view itself is tested, not its parents, and a touch without a view is
    // refused as well.
    if (!view || dynamic_cast<UIButton*>(view.get()))
        return false;
    return !(m_container && view->isDescendantOfView(m_container.get()));
}

void RushSeatOverlay::tapped(UIGestureRecognizer* recognizer)
{
    // The point is in the overlay's own coordinates, where the video area runs from y 40 to 240
    // over the full width.
    const CGPoint at = recognizer->locationInView(this);
    if (CGRectMake(0, kVideoTop, bounds().size.width, kVideoHeight).contains(at))
        closeOverlay();
}

void RushSeatOverlay::closeOverlay()
{
    // The completion holds this pointer, so the overlay outlives the slide and is removed only
    // when the bars are out.
    auto overlay = self();
    CommonAnimation::DisappearFromTopAndBottom(kSlideSeconds, m_topBar, m_bottomBar, "rushSeatHide", overlay,
                                               [overlay](const std::string&, bool, void*) { overlay->removeFromSuperview(); });
}

void RushSeatOverlay::startAsyncRequestGetSeat()
{
    // The callback holds the overlay, so a reply that comes after the overlay left the screen
    // still finds a live object.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetSeatInfo(m_curItem.roomId),
        [overlay = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error) {
                overlay->showMessage(serviceFailureText(error));
                return;
            }
            overlay->seatListArrived(text);
        });
}

// The first entries fill the slots in order, whatever seat they name; an entry that names no
// holder leaves its slot as it was.
void RushSeatOverlay::seatListArrived(const std::optional<std::string>& text)
{
    // A missing text, unreadable JSON or a reply without a `data` array ends here, with the seats
    // unchanged and no message.
    auto reply = text ? jsonParse(*text) : std::nullopt;
    const nlohmann::json* entries = reply && reply->is_object() ? jsonArray(*reply, "data") : nullptr;
    if (!entries)
        return;
    // With 5 slots, a list of 8 gives its first 5 entries, and a list of 3 leaves slots 3 and 4 as
    // they were.
    const size_t filled = std::min(entries->size(), m_arrSeat.size());
    for (size_t slot = 0; slot < filled; ++slot) {
        auto seat = RushSeatInfo::fromSeatList((*entries)[slot]);
        if (seat && seat->namesHolder())
            m_arrSeat[slot] = std::make_shared<RushSeatInfo>(std::move(*seat));
    }
    // The redraw runs later on the main queue and reads `m_arrSeat` at that time, so a change
    // pushed in between is drawn too.
    DispatchQueue::main()->async([overlay = self()] { overlay->updateRushSeatViews(); });
}

// Draws every slot from `m_arrSeat` alone, without the flip, so it can be repeated at any time.
void RushSeatOverlay::updateRushSeatViews()
{
    for (int slot = 0; slot < int(m_arrSeat.size()); ++slot) {
        const RushSeatSlot& seat = m_arrSeat[slot];
        if (!seat) {
            showEmptySeat(slot);
            continue;
        }
        auto photo = showHolderViews(slot);
        // The silhouette stands in until the photo has loaded.
        UIImageViewWebCache::setImageWithURL(*photo, seat->userLogo, BundleImage::starSilhouette());
        if (auto name = std::dynamic_pointer_cast<UILabel>(m_bottomBar->viewWithTag(kHolderNameTag + slot)))
            name->setText(seat->nickName);
    }
}

std::shared_ptr<UIImageView> RushSeatOverlay::showHolderViews(int slot)
{
    // The set-up frame is the fallback; an empty-seat picture that is still there gives its
    // present frame instead, read before it is removed.
    CGRect seatFrame = emptySeatFrame(slot);
    if (auto empty = m_bottomBar->viewWithTag(kEmptySeatTag + slot)) {
        seatFrame = empty->frame();
        empty->removeFromSuperview();
    }
    auto photo = std::dynamic_pointer_cast<UIImageView>(m_bottomBar->viewWithTag(kHolderPhotoTag + slot));
    auto name = m_bottomBar->viewWithTag(kHolderNameTag + slot);
    // Photo and name are reused only as a pair. If just one is found it is removed and both are
    // made anew, so a tag never names two views of a slot.
    if (photo && name)
        return photo;
    if (photo)
        photo->removeFromSuperview();
    if (name)
        name->removeFromSuperview();
    photo = std::make_shared<UIImageView>(holderPhotoFrame(seatFrame));
    photo->setTag(kHolderPhotoTag + slot);
    styleHolderPhoto(*photo);
    m_bottomBar->addSubview(photo);
    auto nameLabel = rush_seat_look::label(*m_bottomBar, holderNameFrame(seatFrame), 13, NSTextAlignmentCenter);
    nameLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    nameLabel->setTag(kHolderNameTag + slot);
    return photo;
}

void RushSeatOverlay::showEmptySeat(int slot)
{
    // A slot shows either its empty picture or its holder's views. The picture already being there
    // means there is nothing to change; otherwise the holder's views go before it is added.
    if (m_bottomBar->viewWithTag(kEmptySeatTag + slot))
        return;
    for (int tag : {kHolderPhotoTag + slot, kHolderNameTag + slot})
        if (auto view = m_bottomBar->viewWithTag(tag))
            view->removeFromSuperview();
    rush_seat_look::picture(*m_bottomBar, emptySeatFrame(slot), seatLook().emptySeat)->setTag(kEmptySeatTag + slot);
}

void RushSeatOverlay::updateSeatWithDictionary(const nlohmann::json& message)
{
    const nlohmann::json* content = message.is_object() ? jsonObject(message, "content") : nullptr;
    if (!content)
        return;
    const int32_t seatId = jsonInt(*content, "seatid");
    // Seat ids run from 1 to the number of slots, so with 5 slots 0 and 6 are both ignored. Seat 3
    // goes to slot 2.
    if (seatId < 1 || seatId > int32_t(m_arrSeat.size()))
        return;
    const int slot = seatId - 1;
    RushSeatInfo seat = RushSeatInfo::fromSeatChange(*content, slot);
    if (seat.namesHolder())
        m_arrSeat[slot] = std::make_shared<RushSeatInfo>(seat);
    // Still null only when the slot was empty and the change named no holder.
    if (!m_arrSeat[slot]) {
        showEmptySeat(slot);
        return;
    }
    // Must come before the flip, which gives up when the photo or the name view is missing.
    showHolderViews(slot);
    flipSeat(slot, seat.userLogo, seat.nickName);
}

// The photo folds away and comes back showing the new holder.
void RushSeatOverlay::flipSeat(int slot, const std::string& userLogo, const std::string& nickName)
{
    auto photo = std::dynamic_pointer_cast<UIImageView>(m_bottomBar->viewWithTag(kHolderPhotoTag + slot));
    auto name = std::dynamic_pointer_cast<UILabel>(m_bottomBar->viewWithTag(kHolderNameTag + slot));
    if (!photo || !name)
        return;
    // The photo shrinks to a tenth of its height and half its opacity over 1.5 seconds; the
    // completion then restores it in one step and sets the new picture and name. It ignores its
    // flag, so a cut-off animation still ends with the full-size photo and the new holder. The
    // views are captured themselves, so they stay valid even if the slot is redrawn meanwhile.
    UIView::animateWithDuration(
        kFlipSeconds,
        [photo] {
            photo->setTransform(CGAffineTransformMakeScale(1, 0.1));
            photo->setAlpha(0.5);
        },
        [photo, name, userLogo, nickName](bool) {
            photo->setTransform(CGAffineTransformIdentity);
            photo->setAlpha(1);
            UIImageViewWebCache::setImageWithURL(*photo, userLogo, BundleImage::starSilhouette());
            name->setText(nickName);
        });
}

void RushSeatOverlay::showMessage(const std::string& text) { LMProgressHUD::showMessage(text, *this, {}); }

void RushSeatOverlay::login()
{
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIView>(self()));
}

void RushSeatOverlay::loginBackAction()
{
    // The room may be gone by the time the login ends; then there is nobody to tell.
    if (auto room = roomDelegate())
        room->loginBackAction();
}

void RushSeatOverlay::loginReloadData()
{
    reloadAfterLogin();
    if (auto room = roomDelegate())
        room->resetLive();
}

// Checks in order that the room is live, that the user is logged in and that there is a sender,
// and only then opens the dialog. The first two failures show the user something; the last returns
// silently.
void RushSeatOverlay::clickRushSeat(UIButton* sender)
{
    if (!m_isLiving) {
        showMessage(kNotLiveText);
        return;
    }
    // Forgets the minimum of the seat tapped before, so it cannot carry over when this tap ends
    // early.
    m_leastStarCount = 1;
    if (!UserInfo::sharedInstance().isLogin) {
        auto panel = LiveNotLoginView::initWithFrame(UIScreen::mainScreen().bounds());
        // With the overlay as delegate, the panel's outcome comes back through the login methods
        // above.
        panel->setM_delegate(std::static_pointer_cast<LiveNotLoginViewDelegate>(self()));
        addSubview(panel);
        CommonAnimation::AppearFromBottom(kLoginSlideSeconds, panel, "notLoginShow", nullptr, nullptr);
        return;
    }
    if (!sender)
        return;
    // A dialog that is already there is kept, and only its seat and count change.
    if (!m_container)
        createSelectionView();
    // Undoes the tag: 7790 - 7788 + 1 is seat 3, the one-based id that the bid sends. The slot
    // below is one less again.
    m_currentSeatId = sender->tag() - kSeatButtonTag + 1;
    const int slot = m_currentSeatId - 1;
    if (slot < 0 || slot >= int(m_arrSeat.size()))
        return;
    // The minimum is kept as well as shown, because the user can edit the field and
    // `actionConfirmTickets` checks the text against this value.
    m_leastStarCount = rush_seat_tickets::leastTickets(m_arrSeat[slot]);
    if (auto field = ticketField())
        field->setText(std::to_string(m_leastStarCount));
}

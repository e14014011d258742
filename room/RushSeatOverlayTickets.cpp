// The ticket dialog of the seat overlays and the bid it sends.
#include "room/RushSeatOverlay.h"

#include "gifts/ServiceFailureText.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "room/RushSeatLook.h"
#include "room/RushSeatTickets.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSend.h"
#include "service/PaidSendEcho.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PaidSendWatchView.h"
#include "shell/ui/SendButton.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using rush_seat_look::button;
using rush_seat_look::label;
using rush_seat_look::picture;

namespace {

constexpr CGFloat kDialogWidth = 250, kDialogHeight = 140;
constexpr double kDimmedAlpha = 0.7;
// The watch's offset from the overlay's middle, which puts it under the dialog.
constexpr double kWatchBelowDialog = kDialogHeight / 2 + 70;

} // namespace

// Stacks the dimmed background and the dialog as siblings in one container, so the background's
// alpha does not fade the dialog and removing the container removes everything. The field, the
// dialog and the confirm button are found later by tag, so no pointers to them need clearing when
// it closes.
void RushSeatOverlay::createSelectionView()
{
    auto overlay = std::static_pointer_cast<RushSeatOverlay>(shared_from_this());
    m_container = std::make_shared<UIView>(frame());
    m_container->setBackgroundColor(UIColor::clearColor());
    addSubview(m_container);

    auto dimmed = std::make_shared<UIImageView>(m_container->bounds());
    dimmed->setBackgroundColor(UIColor::blackColor());
    dimmed->setAlpha(kDimmedAlpha);
    // Image views ignore touches by default. Without this the tap that ends editing would not
    // arrive, and the same call on the dialog is what lets its buttons and field work.
    dimmed->setUserInteractionEnabled(true);
    auto endEditing = std::make_shared<UITapGestureRecognizer>();
    endEditing->addTarget(overlay, &RushSeatOverlay::endTicketEditing);
    dimmed->addGestureRecognizer(endEditing);
    m_container->addSubview(dimmed);

    const CGSize size = m_container->bounds().size;
    // Centred in the container: at a width of 320 the dialog starts at x 35.
    auto dialog = picture(*m_container,
                          CGRectMake((size.width - kDialogWidth) / 2, (size.height - kDialogHeight) / 2, kDialogWidth,
                                     kDialogHeight),
                          "VARuz_ADA_Vavazu.bundle/seat_ticket_bg");
    dialog->setUserInteractionEnabled(true);
    dialog->setTag(kTicketDialogTag);

    label(*dialog, CGRectMake(10, 20, 80, 30), 18, NSTextAlignmentCenter, UIColor::rgb255(77, 77, 77))->setText("门票数量:");
    auto box = std::make_shared<UIView>(CGRectMake(95, 16, 90, 30));
    box->setBackgroundColor(UIColor::whiteColor());
    dialog->addSubview(box);
    // The field itself is clear and lies over the white box, starting 3 points further right so
    // the digits do not touch its edge.
    auto field = std::make_shared<UITextField>(CGRectMake(98, 18, 85, 30));
    field->setBackgroundColor(UIColor::clearColor());
    field->setKeyboardType(UIKeyboardTypeNumberPad);
    field->setReturnKeyType(UIReturnKeyDone);
    field->setFont(UIFont::boldSystemFontOfSize(16));
    field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(overlay));
    field->setTag(kTicketFieldTag);
    dialog->addSubview(field);
    button(*dialog, CGRectMake(183, 16, 55, 30), "VARuz_ADA_Vavazu.bundle/seat_add_btn_normal",
           "VARuz_ADA_Vavazu.bundle/seat_add_btn_hl", overlay, &RushSeatOverlay::actionAddTickets);
    label(*dialog, CGRectMake(98, 53, 100, 30), 16, NSTextAlignmentCenter, UIColor::rgb255(167, 167, 167))
        ->setText("100星币/门票");
    button<RushSeatOverlay, SendButton>(*dialog, CGRectMake(98, 91, 60, 40), "VARuz_ADA_Vavazu.bundle/seat_confirm_btn_normal",
                                        "VARuz_ADA_Vavazu.bundle/seat_confirm_btn_hl", overlay,
                                        &RushSeatOverlay::actionConfirmTickets)
        ->setTag(kConfirmTicketsTag);
    button(*dialog, CGRectMake(178, 91, 60, 40), "VARuz_ADA_Vavazu.bundle/seat_cancel_btn_normal",
           "VARuz_ADA_Vavazu.bundle/seat_cancel_btn_hl", overlay, &RushSeatOverlay::actionCancelTickets);
}

// Where the dialog rests: the middle of its container.
CGPoint RushSeatOverlay::dialogHome() const
{
    // Without a container this is the zero point; the callers also look up the dialog and stop
    // when there is none.
    const CGSize size = m_container ? m_container->bounds().size : CGSize{};
    return CGPointMake(size.width / 2, size.height / 2);
}

// The pointer does not own the field. It is valid while the container holds it, and null when no
// dialog is open.
UITextField* RushSeatOverlay::ticketField() const
{
    return m_container ? dynamic_cast<UITextField*>(m_container->viewWithTag(kTicketFieldTag).get()) : nullptr;
}

void RushSeatOverlay::endTicketEditing()
{
    if (auto field = ticketField())
        field->resignFirstResponder();
}

// The keyboard would cover the dialog: it rises while the field is edited.
void RushSeatOverlay::textFieldDidBeginEditing(UITextField*)
{
    auto dialog = m_container ? m_container->viewWithTag(kTicketDialogTag) : nullptr;
    const CGPoint middle = dialogHome();
    // Rises only from its resting height, so a repeated call does not lift it twice. In a
    // container 480 high the centre goes from 240 to 160.
    if (!dialog || dialog->center().y != middle.y)
        return;
    UIView::animateWithDuration(kDialogMoveSeconds,
                                [dialog, middle] { dialog->setCenter(CGPointMake(middle.x, middle.y - kDialogRise)); });
}

void RushSeatOverlay::textFieldDidEndEditing(UITextField*)
{
    auto dialog = m_container ? m_container->viewWithTag(kTicketDialogTag) : nullptr;
    const CGPoint middle = dialogHome();
    // A dialog already at rest needs no animation.
    if (!dialog || dialog->center() == middle)
        return;
    UIView::animateWithDuration(kDialogMoveSeconds, [dialog, middle] { dialog->setCenter(middle); });
}

void RushSeatOverlay::actionAddTickets(UIButton*)
{
    // Counts on from the text in the field, so a number the user typed is the one that grows.
    if (auto field = ticketField())
        field->setText(std::to_string(rush_seat_tickets::oneMore(field->text())));
}

void RushSeatOverlay::actionCancelTickets(UIButton*) { dismissCenterView(); }

void RushSeatOverlay::dismissCenterView()
{
    // This copy keeps the container alive through the fade and lets the completion tell it from a
    // newer one.
    auto container = m_container;
    if (!container)
        return;
    // Done while the container is still set, because both the field and the dialog's way back to
    // the middle are looked up through it.
    endTicketEditing();
    UIView::animateWithDuration(
        kDialogFadeSeconds, [container] { container->setAlpha(0); },
        [overlay = std::static_pointer_cast<RushSeatOverlay>(shared_from_this()), container](bool) {
            container->removeFromSuperview();
            // Clears the member only if it still names the container that faded; a dialog opened
            // since then stays.
            if (overlay->m_container == container)
                overlay->m_container = nullptr;
        });
}

void RushSeatOverlay::actionConfirmTickets(UIButton*)
{
    using rush_seat_tickets::Check;
    UITextField* field = ticketField();
    if (!field)
        return;
    // The minimum is the one `clickRushSeat` kept for the current seat. Each refusal leaves the
    // dialog open for another try.
    const Check check = rush_seat_tickets::check(field->text(), m_leastStarCount);
    switch (check.outcome) {
    case Check::TooLong:
        showMessage(rush_seat_tickets::kTooLongText);
        return;
    case Check::Invalid:
        showMessage(rush_seat_tickets::kInvalidText);
        return;
    case Check::TooFew:
        showMessage(rush_seat_tickets::kTooFewText);
        // Puts the count the check came back with into the field, so the user can confirm again
        // without typing.
        field->setText(std::to_string(check.tickets));
        return;
    case Check::Bid:
        // The bid is sent in coins, not tickets: at the dialog's 100 coins a ticket, 3 tickets bid
        // 300.
        startAsyncRequestRushSeat(m_currentSeatId, check.tickets * rush_seat_tickets::kCoinsPerTicket);
        return;
    }
}

void RushSeatOverlay::startAsyncRequestRushSeat(int32_t seatId, uint32_t cost)
{
    // The cost goes into the request itself, the amount and the echo; these have to agree on one
    // value, as do the places that carry the seat id.
    const PaidSend::Request bid{HttpRequestMethod::packageRobSeat(m_curItem.roomId, std::to_string(seatId), cost),
                                double(cost), paid_send_echo::seat(seatId, cost), std::to_string(seatId) + "号座位",
                                std::nullopt, PaidSend::whileShown(*this)};
    const bool sent = PaidSend::send(bid, [overlay = std::static_pointer_cast<RushSeatOverlay>(shared_from_this()),
                                           cost](const PaidSend::Update& update) { overlay->bidUpdated(update, cost); });
    // The confirm button goes off only for a bid that was sent. A refused one gets no update here
    // that would turn it on again, so it just shows the message.
    if (sent)
        offerBid(false);
    else
        showMessage(PaidSend::stillSettling());
}

// Takes the updates of one bid. `Confirming` is an interim state that may be followed by others;
// every other kind ends the watch and gives the confirm button back before its own handling.
void RushSeatOverlay::bidUpdated(const PaidSend::Update& update, uint32_t coins)
{
    using Update = PaidSend::Update;
    if (update.kind == Update::Confirming) {
        // The offset is 140 / 2 + 70 = 140, so the watch lies 70 points below the dialog's lower
        // edge while that is at rest.
        PaidSendWatchView::showOver(*this, update.message, kWatchBelowDialog);
        return;
    }
    PaidSendWatchView::endOver(*this);
    // Needed before the outcome is handled, because a failure can leave the dialog open for
    // another bid.
    offerBid(true);
    switch (update.kind) {
    case Update::Answered:
        return bidAnswered(update.reply, update.error, coins);
    case Update::Taken:
        LMProgressHUD::showMessageWhereSeen(update.message, *this, {});
        return bidTaken(coins);
    // A withdrawn bid ends without a message and leaves the dialog open.
    case Update::Withdrawn:
        return;
    default:
        LMProgressHUD::showMessageWhereSeen(update.message, *this, {});
        return;
    }
}

void RushSeatOverlay::offerBid(bool offered)
{
    // The dialog may have been closed while the bid was out; then there is no button to switch.
    auto confirm = m_container ? std::dynamic_pointer_cast<UIButton>(m_container->viewWithTag(kConfirmTicketsTag)) : nullptr;
    if (confirm)
        confirm->setEnabled(offered);
}

void RushSeatOverlay::bidAnswered(const std::optional<std::string>& text, const std::optional<Error>& error,
                                  uint32_t coins)
{
    if (error) {
        // The shortage is recognised by its exact text, full stop included. Any other wording is
        // shown as an ordinary failure, and the dialog stays open.
        if (error->description() != kShortOfCoins) {
            showMessage(serviceFailureText(error));
            return;
        }
        // The casts go down to the overlay first and then up to the delegate, since the two bases
        // are not related to each other.
        auto alert = std::make_shared<UIAlertView>(kLowBalanceTitle, "",
                                                   std::static_pointer_cast<UIAlertViewDelegate>(
                                                       std::static_pointer_cast<RushSeatOverlay>(shared_from_this())),
                                                   "取消", std::vector<std::string>{"马上充值"});
        alert->setTag(kLowBalanceAlertTag);
        alert->show();
        return;
    }
    auto reply = text ? jsonParse(*text) : std::nullopt;
    // Only a JSON object with `status` 1 counts as bought. Any other reply closes the dialog
    // without calling `seatBought`.
    if (reply && reply->is_object() && jsonInt(*reply, "status") == 1)
        bidTaken(coins);
    else
        dismissCenterView();
}

// Shared by a direct answer and a bid found later to have been taken, so both close the dialog and
// report the coins in the same way.
void RushSeatOverlay::bidTaken(uint32_t coins)
{
    dismissCenterView();
    seatBought(coins);
}

void RushSeatOverlay::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Button 0 is the cancel button, so 1 is the recharge button. The tag keeps other alerts with
    // this delegate from starting a recharge.
    if (alertView->tag() == kLowBalanceAlertTag && buttonIndex == 1)
        rechargeAfterLowBalance();
}

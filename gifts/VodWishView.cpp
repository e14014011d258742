/*
 * Takes a short wish to go with a song, sends the paid request and follows it to its outcome.
 * showOver creates, fills and slides in the dialog, and the text view callbacks then enforce the
 * limit and update counter and placeholder. actionCertain starts the request through PaidSend,
 * whose updates return to songRequestUpdated. Both kinds of success meet in songChosen; when its
 * message has gone, hudWasHidden removes the dialog and posts VOD_SUCCESS_NOFICATION, on which the
 * song panel and the song screen close. Cancelling only slides the dialog out and posts nothing.
 */
#include "gifts/VodWishView.h"

#include "gifts/ServiceFailureText.h"
#include "gifts/SongRowViews.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/WholeCharacters.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSend.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PaidSendWatchView.h"
#include "shell/ui/SendButton.h"
#include "shell/ui/StarIsLive.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

#include <typeinfo>

using namespace lumora;

namespace {

constexpr UIColor kInk = UIColor::rgb255(115, 115, 115);
// The watch's offset from the dialog's middle, which puts it over the wish, clear of the buttons.
constexpr double kWatchOverWish = -110;

// The type parameter lets the confirm button be a SendButton while the cancel button stays a plain
// UIButton.
template <class Button = UIButton>
std::shared_ptr<Button> imageButton(UIView& parent, const CGRect& frame, const std::string& normal,
                                    const std::string& pressed)
{
    auto button = std::make_shared<Button>(frame);
    button->setImage(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(pressed), UIControlStateHighlighted);
    parent.addSubview(button);
    return button;
}

// Song name, hash and singer name of a request for the item.
struct RequestedSong {
    std::string songName, hash, singerName;
};

// Flattens the three kinds of item into the fields the request takes. A search hit sends its
// filename as the song name and has no singer; a typed title has neither hash nor singer. A null
// song or hit falls through to three empty strings.
RequestedSong requestedSong(const VodSongItem& item)
{
    if (const auto* song = std::get_if<std::shared_ptr<SongInfo>>(&item); song && *song)
        return {(*song)->songName, (*song)->hash, (*song)->singerName};
    if (const auto* hit = std::get_if<std::shared_ptr<SearchSongInfo>>(&item); hit && *hit)
        return {(*hit)->filename, (*hit)->hash, {}};
    if (const auto* title = std::get_if<std::string>(&item))
        return {*title, {}, {}};
    return {};
}

} // namespace

std::shared_ptr<VodWishView> VodWishView::initWithFrame(const CGRect& frame)
{
    auto dialog = std::make_shared<VodWishView>(frame);
    dialog->build();
    return dialog;
}

std::shared_ptr<VodWishView> VodWishView::showOver(UIView& host, const StarInfo& star, const VodSongItem& item,
                                                  float price, std::weak_ptr<VodWishRechargeDelegate> recharge)
{
    auto dialog = initWithFrame(host.bounds());
    dialog->updateData(star, item, price);
    dialog->setM_recharge_delegate(std::move(recharge));
    dialog->setHidden(true);
    host.addSubview(dialog);
    // The resting frame is noted before the dialog is moved one width to the right, and the
    // animation returns to it: with a width of 320 and x at 0, x goes to 320 and back to 0. The
    // dialog stays hidden until it has been moved, so it does not flash in its final place.
    const CGRect place = dialog->frame();
    dialog->setFrame(CGRectMake(place.origin.x + place.size.width, place.origin.y, place.size.width, place.size.height));
    dialog->setHidden(false);
    UIView::animateWithDuration(kSlideInSeconds, 0, UIViewAnimationOptionCurveEaseInOut,
                                [dialog, place] { dialog->setFrame(place); });
    return dialog;
}

void VodWishView::build()
{
    setTitleBarText("点歌寄语");
    const UIColor paper = UIColor::rgb255(244, 238, 230);
    setBackgroundColor(paper);
    m_subView->setBackgroundColor(paper);
    UIView& content = *m_subView;

    m_remainCountLabel = SongRowViews::label(content, CGRectMake(220, 6, 80, 20), kInk, 15);
    m_remainCountLabel->setTextAlignment(NSTextAlignmentRight);
    m_remainCountLabel->setText("0/40");
    SongRowViews::image(content, CGRectMake(15, 26, 291, 201), "VARuz_ADA_Vavazu.bundle/vodsongwishframe");
    m_msgTextView = std::make_shared<UITextView>(CGRectMake(16, 27, 289, 199));
    m_msgTextView->setFont(UIFont::systemFontOfSize(16));
    m_msgTextView->setTextColor(kInk);
    m_msgTextView->setDelegate(self());
    content.addSubview(m_msgTextView);
    m_placeholderLabel = SongRowViews::label(*m_msgTextView, CGRectMake(10, 8, 250, 20), kInk, 15);
    m_placeholderLabel->setText("请输入点歌寄语,不能超过40个字!");

    m_confirmButton = imageButton<SendButton>(content, CGRectMake(45, 242, 94, 42),
                                              "VARuz_ADA_Vavazu.bundle/vodsongokbtnn",
                                              "VARuz_ADA_Vavazu.bundle/vodsongokbtnp");
    m_confirmButton->addTarget(self(), &VodWishView::actionCertain, UIControlEventTouchUpInside);
    auto cancel = imageButton(content, CGRectMake(190, 241, 94, 42), "VARuz_ADA_Vavazu.bundle/vodsongcancelbtnn",
                              "VARuz_ADA_Vavazu.bundle/vodsongcancelbtnp");
    cancel->addTarget(self(), &VodWishView::actionCancel, UIControlEventTouchUpInside);
    // Views added later lie on top, so the loading row has to be raised above the controls just
    // added or they would cover it.
    content.bringSubviewToFront(m_aivLoadingView.get());
    m_aivLoadingView->setHidden(true);

    // A tap outside the controls puts the keyboard away; gestureRecognizerShouldReceiveTouch
    // decides which touches count.
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &VodWishView::tapGesture);
    tap->setDelegate(self());
    addGestureRecognizer(tap);
}

// The price kept here is the one handed to PaidSend with the request and reported to the
// statistics on success.
void VodWishView::updateData(const StarInfo& star, const VodSongItem& song, float price)
{
    curStarItem = star;
    m_curItem = song;
    vodSongPrice = price;
}

// Counts UTF-16 units, so an emoji outside the basic plane counts as two and twenty of them fill
// the limit.
int VodWishView::textLength(const std::string& text) { return int(utf16Length(text)); }

// Decides on an edit before it happens. An edit with empty text is a deletion and is always let
// through, so a text at or over the limit can still be shortened.
bool VodWishView::textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                 const std::string& text)
{
    const std::string& current = textView->text();
    const size_t length = utf16Length(current);
    const size_t added = utf16Length(text);
    if (range.length > 0) {
        // Units that remain behind the replaced range. The comparison comes first because the
        // subtraction is unsigned and would wrap to a huge number for a range reaching past the
        // end. With 40 units and 5 replaced at position 10, 25 remain: 5 new ones make 10 + 5 + 25
        // = 40 and pass, 6 make 41 and are refused.
        const size_t after = length > range.location + range.length ? length - range.location - range.length : 0;
        if (range.location + added + after <= size_t(kMostWishUnits) || text.empty())
            return true;
        // Cut at a whole character, so that no emoji or surrogate pair is left in halves.
        if (length > size_t(kMostWishUnits))
            textView->setText(utf16PrefixOfWholeCharacters(current, kMostWishUnits));
        tooLong();
        return false;
    }
    // Plain insertion: 38 units plus 2 pass, 39 plus 2 are refused as a whole rather than cut to
    // fit.
    if ((length < size_t(kMostWishUnits) && length + added <= size_t(kMostWishUnits)) || text.empty())
        return true;
    tooLong();
    return false;
}

// The label is put in or taken out only when its state differs, so repeated calls while typing
// change nothing.
void VodWishView::showPlaceholder(bool shown)
{
    if (shown && !m_placeholderLabel->superview())
        m_msgTextView->addSubview(m_placeholderLabel);
    else if (!shown && m_placeholderLabel->superview())
        m_placeholderLabel->removeFromSuperview();
}

void VodWishView::textViewDidChange(UITextView* textView)
{
    showPlaceholder(textView->text().empty());
    calculateTextLength();
}

void VodWishView::textViewDidEndEditing(UITextView* textView)
{
    if (textView->text().empty())
        showPlaceholder(true);
}

// Despite the label's name this shows the units used, not those left: 12 units read "12/40". The
// 40 is written out here, in build() and in kTooLong, so a change to kMostWishUnits must reach
// those too.
void VodWishView::calculateTextLength()
{
    m_remainCountLabel->setText(std::to_string(textLength(m_msgTextView->text())) + "/40");
}

bool VodWishView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    // The buttons keep their taps, and so does the wish itself: a tap there starts editing.
    auto view = touch ? touch->view() : nullptr;
    // With no touch or no touched view there is nothing to protect, so the tap is accepted.
    if (!view)
        return true;
    const UIView& touched = *view;
    return !(typeid(touched) == typeid(UIButton) || view->isDescendantOfView(m_msgTextView.get()));
}

void VodWishView::actionCertain(UIButton*)
{
    if (isRequestData)
        return;
    if (!gStarIsLive) {
        std::make_shared<UIAlertView>("", "主播没有在直播，不能点歌", std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
        return;
    }
    startAsyncRequestChooseSong();
}

// Sets the flag and the button together; actionCertain tests the flag, so a second tap cannot send
// the song twice.
void VodWishView::setRequestOut(bool out)
{
    isRequestData = out;
    m_confirmButton->setEnabled(!out);
}

void VodWishView::startAsyncRequestChooseSong()
{
    // Taken before anything is checked, so each way out that sends nothing must release it again,
    // as the two below do.
    setRequestOut(true);
    showAivLoadingViewWithText("正在为您点歌...");
    bringAivLoadingViewToFront();
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        setRequestOut(false);
        return;
    }
    const RequestedSong song = requestedSong(m_curItem);
    // The limit and the counter work on the untrimmed text. A wish made only of spaces is sent as
    // an empty one.
    const std::string wish = trimWhitespaceAndNewlines(m_msgTextView->text());
    const PaidSend::Request request{
        HttpRequestMethod::packageChooseSong(curStarItem.userId, song.songName, song.hash, wish, song.singerName),
        vodSongPrice, {}, "点歌《" + song.songName + "》", std::nullopt, PaidSend::whileShown(*this)};
    // The dialog takes no second request until this one is answered or settled.
    if (!PaidSend::send(request, [self = self()](const PaidSend::Update& update) { self->songRequestUpdated(update); })) {
        // send returned false, so the button is released here instead of in songRequestUpdated.
        setRequestOut(false);
        showMessage(PaidSend::stillSettling());
    }
}

// May run more than once for a request: Confirming is an interim state and keeps the button off,
// while any other kind ends the request and turns it on again. The callback holds a shared
// pointer, so the dialog still exists here even if it has left its host.
void VodWishView::songRequestUpdated(const PaidSend::Update& update)
{
    using Update = PaidSend::Update;
    hideAivLoadingView();
    setRequestOut(update.kind == Update::Confirming);
    if (update.kind == Update::Confirming) {
        PaidSendWatchView::showOver(*this, update.message, kWatchOverWish);
        return;
    }
    PaidSendWatchView::endOver(*this); // at once: the outcome is never drawn over it
    switch (update.kind) {
    case Update::Answered:
        return songAnswered(update.reply, update.error);
    // Here the success is already established and there is no reply to parse, so the update's own
    // message is shown.
    case Update::Taken:
        return songChosen(update.message);
    // Ends without a message; the loading row and the watch are already gone and the button is
    // back on.
    case Update::Withdrawn:
        return;
    default:
        LMProgressHUD::showMessageWhereSeen(update.message, *this, {});
    }
}

void VodWishView::songAnswered(const std::optional<std::string>& text, const std::optional<Error>& error)
{
    // No text means the request failed. One failure is matched by its exact sentence and replaced
    // by advice to recharge; any other wording is shown as it came.
    if (!text) {
        const std::string failure = serviceFailureText(error);
        showMessage(failure == "你当前星币不足。" ? "您的星币不足，请先充值" : failure);
        return;
    }
    auto reply = jsonParse(*text);
    // Only a JSON object whose status is 1 counts as success. Anything else leaves the dialog open
    // with the wish intact, so the user can try again.
    if (!reply || !reply->is_object() || jsonInt(*reply, "status") != 1) {
        showMessage("点歌失败,请重试");
        return;
    }
    songChosen("点歌成功");
}

// Reached from a good reply and from Taken alike, so the statistics event is posted in one place
// for both.
void VodWishView::songChosen(const std::string& message)
{
    RADOzozu::postEvent("liveroom_vod", vodSongPrice);
    // A dialog no longer in a window cannot show the message itself, so LMProgressHUD does. Both
    // routes pass self(), whose hudWasHidden finishes the job.
    if (window())
        showMessage(message, 0, self());
    else
        LMProgressHUD::showMessageWhereSeen(message, *this, self());
}

void VodWishView::hudWasHidden(ProgressHUD*)
{
    // The dialog goes first, so the hosts that close on the notification slide out without it.
    removeFromSuperview();
    NotificationCenter::defaultCenter().postNotificationName(VOD_SUCCESS_NOFICATION);
}

void VodWishView::startAnimationRemove()
{
    m_msgTextView->resignFirstResponder();
    // The stop block holds the dialog until the slide has ended and it has been removed.
    auto dialog = self();
    UIView::beginAnimations("");
    UIView::setAnimationDuration(kSlideSeconds);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    UIView::setAnimationDelegate(dialog);
    UIView::setAnimationDidStopSelector([dialog](const std::string&, bool, void*) { dialog->removeFromSuperview(); });
    // The frame must change between beginAnimations and commitAnimations, after the duration and
    // curve are set, or the move would not use them.
    CGRect frame = dialog->frame();
    frame.origin.x += frame.size.width;
    dialog->setFrame(frame);
    UIView::commitAnimations();
}

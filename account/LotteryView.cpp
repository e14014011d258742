/*
 * Builds a scrolling page with a grid of card buttons and plays a one-time draw in two animated
 * stages. Each card's tag is its position in allAward, which later ties the button to its record.
 * The first tap moves the won record to the tapped position and flips that card; when the flip
 * stops, the other cards turn and read the reordered list. Both stages draw through showFace, so
 * the swap has to come before the second one.
 */
#include "account/LotteryView.h"

#include "account/PlainLabel.h"
#include "account/TextWidth.h"

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/JsonRead.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr UIColor kLightGrey = UIColor::rgb255(144, 144, 144);
constexpr UIColor kDarkGrey = UIColor::rgb255(96, 96, 96);
constexpr CGFloat kCardWidth = 71;
constexpr CGFloat kCardHeight = 95;

// The award names of the band joined by "、"; empty without them.
std::string joined(const nlohmann::json& bands, const char* key)
{
    std::string text;
    for (const std::string& name : bands.is_object() ? jsonTexts(bands, key) : std::vector<std::string>{})
        text += (text.empty() ? "" : "、") + name;
    return text;
}

// Centres the picture across the card and in the upper three quarters of its height.
void placePicture(UIImageView& picture, const CGSize& card, CGSize size)
{
    picture.setFrame(CGRectMake((card.width - size.width) / 2, (card.height * 0.75 - size.height) / 2, size.width,
                                size.height));
}

} // namespace

std::shared_ptr<LotteryView> LotteryView::make(const CGRect& frame, const nlohmann::json& data,
                                               const nlohmann::json& rewardData, int day)
{
    // build calls shared_from_this, which works only once a shared_ptr owns the view, so it cannot
    // be called from the constructor.
    auto view = std::make_shared<LotteryView>(frame, data);
    view->build(rewardData, day);
    return view;
}

LotteryView::LotteryView(const CGRect& frame, const nlohmann::json& data) : UIView(frame), data(data) {}

const char* LotteryView::bandKey(int signedDays)
{
    // Each bound belongs to its own band: 5 gives "5", 6 gives "15", 25 gives "25", and 26 or more
    // gives "31". Zero and negative counts fall into the first band.
    if (signedDays <= 5)
        return "5";
    if (signedDays <= 15)
        return "15";
    return signedDays <= 25 ? "25" : "31";
}

void LotteryView::build(const nlohmann::json& rewardData, int day)
{
    const CGFloat width = frame().size.width;
    setBackgroundColor(UIColor::rgb255(244, 238, 230));
    scrollView = std::make_shared<UIScrollView>(bounds());
    addSubview(scrollView);
    scrollView->addSubview(plainLabel(CGRectMake(15, 5, width - 30, 40), "签到成功!请翻牌抽奖!", 15, kDarkGrey, NSTextAlignmentCenter));
    auto panel = std::make_shared<UIView>(CGRectMake(20, 45, width - 40, 315));
    scrollView->addSubview(panel);
    const nlohmann::json* awards = data.is_object() ? jsonArray(data, "allAward") : nullptr;
    const size_t cards = awards ? std::min<size_t>(awards->size(), kMostCards) : 0;
    auto self = std::static_pointer_cast<LotteryView>(shared_from_this());
    for (size_t i = 0; i < cards; ++i) {
        auto card = UIButton::buttonWithType(UIButtonTypeCustom);
        card->setTag(static_cast<int>(i));
        // Three cards to a row: index 5 lies in column 2 of row 1, at x 206 and y 110. The third
        // row ends at 2 * 110 + 95 = 315, the panel's height, so a new spacing or card size must
        // also change the panel and dayTop.
        card->setFrame(CGRectMake((i % 3) * 103.0, (i / 3) * 110.0, kCardWidth, kCardHeight));
        card->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_giftbtnn.png"), UIControlStateNormal);
        card->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_giftbtnp.png"),
                                 UIControlStateHighlighted);
        card->addTarget(self, &LotteryView::actionSelectGift, UIControlEventTouchUpInside);
        panel->addSubview(card);
        btnArray.push_back(card);
    }
    const CGFloat dayTop = 45 + 315 + 10;
    auto line = plainLabel(CGRectMake(15, dayTop, width - 30, 20), "· 你当月签到天数为     天,可抽取：", 14, kLightGrey, NSTextAlignmentLeft);
    scrollView->addSubview(line);
    // The number is a separate label laid over the run of spaces in the line above. Its x comes
    // from measuring the text before that gap, so the wording and font size must stay the same in
    // both places.
    dayLabel = plainLabel(CGRectMake(15 + textWidth("· 你当月签到天数为", 14), dayTop, textWidth("     ", 14), 20),
                     std::to_string(day + 1), 14, UIColor::rgb255(251, 125, 70), NSTextAlignmentCenter);
    scrollView->addSubview(dayLabel);
    // The band is chosen with the current sign-in counted: a day of 5 shows 6 in the label and
    // lists the awards under "15".
    awardsLabel = plainLabel(CGRectMake(15, dayTop + 20, width - 60, 0), joined(rewardData, bandKey(day + 1)), 14, kLightGrey,
                        NSTextAlignmentLeft);
    // Zero lifts the line limit, so the measured height covers all the wrapped names. The frame
    // must be set before maxY is read below, because the last line and the content height follow
    // from it.
    awardsLabel->setNumberOfLines(0);
    awardsLabel->setFrame(CGRectMake(15, dayTop + 20, width - 60, awardsLabel->sizeThatFits(CGSizeMake(width - 60, 0)).height));
    scrollView->addSubview(awardsLabel);
    const CGFloat lastTop = awardsLabel->frame().maxY() + 5;
    scrollView->addSubview(plainLabel(CGRectMake(15, lastTop, width - 30, 20), "· 抽中的礼物会自动存入你的仓库", 14, kLightGrey,
                                 NSTextAlignmentLeft));
    scrollView->setContentSize(CGSizeMake(width, lastTop + 20 + 10));
}

nlohmann::json LotteryView::awardAt(size_t index) const
{
    const nlohmann::json* awards = data.is_object() ? jsonArray(data, "allAward") : nullptr;
    return awards && index < awards->size() && (*awards)[index].is_object() ? (*awards)[index] : nlohmann::json::object();
}

void LotteryView::actionSelectGift(UIButton* card)
{
    if (isSelected)
        return;
    // No method of this class resets the flag, so a second tap returns at once, even on another
    // card during the flip.
    isSelected = true;
    if (card->isSelected())
        return;
    card->setSelected(true);
    const nlohmann::json lucky = data.is_object() && data.contains("luckyAward") && data["luckyAward"].is_object()
                                     ? data["luckyAward"]
                                     : nlohmann::json::object();
    const std::optional<std::string> luckyInfo = jsonText(lucky, "info");
    // Finds the won award by its info text and exchanges it with the record at the tapped
    // position. With the win at index 5 and a tap on card 2, card 5 will later show what stood at
    // 2. The first match ends the search, and without a match nothing moves. A win beyond the
    // ninth record is brought in the same way; the record it displaces then has no card.
    if (nlohmann::json* awards = data.is_object() && data.contains("allAward") ? &data["allAward"] : nullptr;
        awards && awards->is_array() && luckyInfo) {
        const size_t tapped = static_cast<size_t>(card->tag());
        for (size_t v = 0; v < awards->size(); ++v) {
            const auto& award = (*awards)[v];
            if (award.is_object() && award.contains("info") && award["info"].is_string() && award["info"] == *luckyInfo) {
                if (tapped < awards->size())
                    std::swap((*awards)[v], (*awards)[tapped]);
                break;
            }
        }
    }
    auto self = std::static_pointer_cast<LotteryView>(shared_from_this());
    UIView::beginAnimations("selectCard");
    UIView::setAnimationDuration(kTurnSeconds);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    UIView::setAnimationDelegate(self);
    // The closure owns a reference to the view, so the view stays alive until the handler that
    // turns the other cards is done with.
    UIView::setAnimationDidStopSelector(
        [self](const std::string&, bool, void*) { self->animationChangeSelectedCardFinished(); });
    UIView::setAnimationTransition(UIViewAnimationTransitionFlipFromLeft, card, true);
    auto border = std::make_shared<UIImageView>(CGRectMake(-7, -5, 78, 100));
    border->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_selectedgiftborder.png"));
    card->addSubview(border);
    // The face comes from luckyAward itself and not from allAward, so the tapped card shows the
    // drawn award even when the list held no match.
    showFace(*card, lucky, lucky.contains("info") ? lucky["info"] : nlohmann::json());
    UIView::commitAnimations();
}

void LotteryView::animationChangeSelectedCardFinished()
{
    // The cards' animations are all committed in one pass, so they turn together. No stop handler
    // is set here, which ends the sequence.
    for (auto& card : btnArray) {
        if (card->isSelected())
            continue;
        UIView::beginAnimations("showCard");
        UIView::setAnimationDuration(kTurnSeconds);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
        UIView::setAnimationTransition(UIViewAnimationTransitionFlipFromLeft, card.get(), true);
        card->layer().setCornerRadius(5);
        const nlohmann::json award = awardAt(static_cast<size_t>(card->tag()));
        showFace(*card, award, award.contains("info") ? award["info"] : nlohmann::json());
        UIView::commitAnimations();
    }
}

void LotteryView::showFace(UIButton& card, const nlohmann::json& award, const nlohmann::json& name)
{
    card.setBackgroundImage(nullptr, UIControlStateNormal);
    card.setBackgroundImage(nullptr, UIControlStateHighlighted);
    card.setBackgroundColor(UIColor::whiteColor());
    const CGSize size = card.bounds().size;
    auto picture = std::make_shared<UIImageView>(CGRectZero);
    card.addSubview(picture);
    auto text = plainLabel(CGRectMake(5, size.height - 35, size.width - 10, 35), jsonText(name).value_or(""), 14, kDarkGrey,
                      NSTextAlignmentCenter);
    text->setNumberOfLines(0);
    card.addSubview(text);
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    spinner->setFrame(CGRectMake((size.width - 40) / 2, (size.height - 40) / 2, 40, 40));
    spinner->setHidesWhenStopped(true);
    spinner->startAnimating();
    card.addSubview(spinner);
    // A bundled image needs no download, so the spinner stops at once. The image is capped at the
    // card's width and three quarters of its height, then reduced by 10: on a 71 by 95 card, 200
    // by 200 becomes 61 by 61.25.
    if (jsonTextOr(award, "type") == "empty") {
        auto blank = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_pick_award_empty.png");
        picture->setImage(blank);
        const CGSize image = blank ? blank->size() : CGSizeMake(0, 0);
        placePicture(*picture, size,
                     CGSizeMake(std::min(image.width, size.width) - 10, std::min(image.height, size.height * 0.75) - 10));
        spinner->stopAnimating();
        return;
    }
    const CGSize fitted = CGSizeMake(size.width < 40 ? size.width - 10 : 30, size.height * 0.75 - 10 < 40 ? size.height * 0.75 - 10 : 30);
    // The picture may arrive after the card is gone. Weak pointers keep the request from holding
    // the views, and lock skips those already freed.
    std::weak_ptr<UIImageView> weakPicture = picture;
    std::weak_ptr<UIActivityIndicatorView> weakSpinner = spinner;
    UIImageViewWebCache::setImageWithURL(*picture, jsonTextOr(award, "url"), nullptr,
                                         [weakPicture, weakSpinner, size, fitted](auto&&...) {
                                             if (auto shown = weakPicture.lock())
                                                 placePicture(*shown, size, fitted);
                                             if (auto turning = weakSpinner.lock())
                                                 turning->stopAnimating();
                                         });
}

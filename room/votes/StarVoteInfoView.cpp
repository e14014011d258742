/*
 * Shows a star's contest figures in a panel that slides up from the bottom edge, and keeps them
 * current while it is open. init builds the subviews and subscribes to three notifications;
 * showWithStartDream fills the views and hosts the panel in a full-screen overlay on the key
 * window. Later updates find their label or button by tag, so the tags set in build tie the whole
 * class together. dismiss unsubscribes, slides the panel out and removes the overlay with it.
 */
#include "room/votes/StarVoteInfoView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "room/votes/VoteExplainView.h"
#include "room/votes/VoteLook.h"
#include "room/votes/VoteNotifications.h"
#include "room/votes/WatermarkShowView.h"
#include "service/UserInfo.h"
#include "shell/ui/Addition.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;
using namespace VoteLook;

namespace {

constexpr const char* kCaptionColour = "#9b92a0";

} // namespace

std::shared_ptr<StarVoteInfoView> StarVoteInfoView::init()
{
    // build and observe both call shared_from_this, so they run after make_shared and not in a
    // constructor.
    auto panel = std::make_shared<StarVoteInfoView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeight));
    panel->build();
    panel->observe();
    return panel;
}

// Covers a panel that is released without ever being dismissed.
StarVoteInfoView::~StarVoteInfoView() { NotificationCenter::defaultCenter().removeObserver(this); }

void StarVoteInfoView::build()
{
    auto self = std::static_pointer_cast<StarVoteInfoView>(shared_from_this());
    const CGFloat w = bounds().size.width;
    setBackgroundColor(Addition::colorWithHexString("#ffebf7"));
    // Taps inside the panel stop here instead of reaching the dim layer, which would close it.
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>());

    addSubview(filledView(CGRectMake(0, 0, w, 1.5), kPink));
    auto title = labelWithFrame(CGRectMake(0, 1.5, w, 32), 16, kPink, NSTextAlignmentCenter);
    title->setTag(Title);
    addSubview(title);
    addSubview(filledView(CGRectMake(0, 33.5, w, 0.5), kPink));
    addSubview(filledView(CGRectMake(0, 34, w, 83), "#fff8fc"));

    auto photo = std::make_shared<UIImageView>(CGRectMake(58, 46, 59, 59));
    photo->setTag(Photo);
    addSubview(photo);
    auto rules = UIButton::buttonWithType(UIButtonTypeCustom);
    rules->setFrame(CGRectMake(w - 55, 43, 40, 40));
    rules->setTag(RulesButton);
    rules->setBackgroundImage(BundleImage::named("btn_Information_normal"), UIControlStateNormal);
    rules->setBackgroundImage(BundleImage::named("btn_Information_press"), UIControlStateHighlighted);
    rules->addTarget(self, &StarVoteInfoView::buttonClick, UIControlEventTouchUpInside);
    addSubview(rules);

    // The arrays pair by index, so a caption and its tag must move together. The rows stand at y
    // 48, 69 and 90, and each value starts at x 198, where its caption's frame ends.
    const char* captions[] = {"赛       区:", "赛区排名:", "当前票数:"};
    const Tag values[] = {Zone, Rank, Votes};
    for (int i = 0; i < 3; ++i) {
        const CGFloat y = 48 + 21 * i;
        auto caption = labelWithFrame(CGRectMake(128, y, 70, 13), 13, kCaptionColour, NSTextAlignmentLeft);
        caption->setText(captions[i]);
        addSubview(caption);
        auto value = labelWithFrame(CGRectMake(198, y, 70, 13), 13, kPurple, NSTextAlignmentLeft);
        value->setTag(values[i]);
        addSubview(value);
    }
    addSubview(filledView(CGRectMake(0, 116, w, 0.5), kPink));
    auto free = labelWithFrame(CGRectMake(0, 129.5, w, 16), 16, kPink, NSTextAlignmentCenter);
    free->setTag(FreeVotes);
    // A visitor keeps seeing this text, because updateLoginUserVote returns early without a login.
    free->setText("您现在可以投0票");
    addSubview(free);

    auto vote = submitButton(CGRectMake(30, 157.5, w - 60, 38), kVoteTitle);
    vote->setTag(VoteButton);
    vote->addTarget(self, &StarVoteInfoView::buttonClick, UIControlEventTouchUpInside);
    addSubview(vote);
}

void StarVoteInfoView::observe()
{
    auto self = std::static_pointer_cast<StarVoteInfoView>(shared_from_this());
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<StarVoteInfoView>(
        self, [](StarVoteInfoView& panel, const Notification& note) { panel.updateStarVotes(note); },
        VoteNotifications::updateStarVotes);
    center.addObserver<StarVoteInfoView>(
        self, [](StarVoteInfoView& panel, const Notification&) { panel.updateLoginUserVote(); },
        VoteNotifications::updateLoginUserVote);
    // VoteExplainView listens for the same notification, so a single post closes the panel and an
    // open rules dialog together.
    center.addObserver<StarVoteInfoView>(
        self, [](StarVoteInfoView& panel, const Notification&) { panel.dismiss(); },
        VoteNotifications::dismissWatermarkView);
}

void StarVoteInfoView::setText(Tag tag, const std::string& text)
{
    // A tag that is missing, or belongs to something other than a label, is passed over silently.
    if (auto label = std::dynamic_pointer_cast<UILabel>(viewWithTag(tag)))
        label->setText(text);
}

void StarVoteInfoView::showWithStartDream(const StarDreamModel& dream, const StarInfo& star)
{
    // The first filled address wins: photoPath, then imgPath. starDreamImage is the last resort
    // and is used even when it is empty.
    const std::string& photoUrl = !star.photoPath.empty() ? star.photoPath
                                  : !star.imgPath.empty() ? star.imgPath
                                                          : star.starDreamImage;
    if (auto photo = std::dynamic_pointer_cast<UIImageView>(viewWithTag(Photo)))
        UIImageViewWebCache::setImageWithURL(*photo, photoUrl, BundleImage::starSilhouette());
    setText(Title, star.nickName);
    setText(Zone, dream.matchZone);
    updateVotesWith(dream);
    updateLoginUserVote();

    // Without a key window the panel has been filled but is not put on screen.
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    const CGRect screen = UIScreen::mainScreen().bounds();
    // The slide starts just below the visible area: on a screen 480 high the panel goes from y 480
    // to 480 - 212 = 268.
    setFrame(CGRectMake(0, screen.size.height, bounds().size.width, kHeight));
    auto overlay = WatermarkShowView::initWithFrame(screen);
    overlay->addSubview(shared_from_this());
    // The overlay keeps this handler, so a weak pointer stops the handler itself from prolonging
    // the panel's life.
    std::weak_ptr<StarVoteInfoView> weak = std::static_pointer_cast<StarVoteInfoView>(shared_from_this());
    overlay->tapHandler = [weak] {
        if (auto panel = weak.lock())
            panel->dismiss();
    };
    window->addSubview(overlay);
    UIView::animateWithDuration(kSlideSeconds, [this, screen] {
        setFrame(CGRectMake(0, screen.size.height - kHeight, bounds().size.width, kHeight));
    });
}

void StarVoteInfoView::dismiss()
{
    // Unsubscribing first means a second dismissWatermarkView cannot restart the slide while it
    // runs. It also ends all updates, so a panel shown again after this would no longer follow the
    // votes; init gives a subscribed one.
    NotificationCenter::defaultCenter().removeObserver(this);
    auto self = shared_from_this();
    const CGFloat bottom = UIScreen::mainScreen().bounds().size.height;
    // The completion block holds self, which keeps the panel alive until the slide ends. Removing
    // the superview takes the dim layer and the panel away in one step.
    UIView::animateWithDuration(
        kSlideSeconds, [this, bottom] { setFrame(CGRectMake(0, bottom, bounds().size.width, kHeight)); },
        [self](bool) {
            if (auto overlay = self->superview())
                overlay->removeFromSuperview();
        });
}

void StarVoteInfoView::updateVotesWith(const StarDreamModel& dream)
{
    setText(Rank, dream.rankText());
    setText(Votes, dream.votesText());
}

void StarVoteInfoView::updateStarVotes(const Notification& notification)
{
    // Two tests are needed: the notification may carry no "model" entry, or the entry may hold a
    // null pointer.
    if (auto dream = notification.info<std::shared_ptr<StarDreamModel>>("model"); dream && *dream)
        updateVotesWith(**dream);
}

void StarVoteInfoView::updateLoginUserVote()
{
    const UserInfo& user = UserInfo::sharedInstance();
    // For a visitor the vote button also stays as build left it, enabled, so a tap still reaches
    // voteHandler.
    if (!user.isLogin)
        return;
    setText(FreeVotes, "你现在可以投" + std::to_string(user.votes) + "票");
    // The button is used without a null check, so build must have run and the VoteButton tag must
    // stay on it.
    auto button = std::dynamic_pointer_cast<UIButton>(viewWithTag(VoteButton));
    // With 3 votes the button is active and shows the vote title; with 0 it ignores touches, turns
    // to its unpressed-only picture and says that free votes are building up.
    const bool canVote = user.votes > 0;
    button->setUserInteractionEnabled(canVote);
    button->setBackgroundImage(stretchable(canVote ? "btn_vote_submit_normal" : "btn_vote_submit_UNpress"),
                               UIControlStateNormal);
    button->setBackgroundImage(canVote ? stretchable("btn_vote_submit_press") : nullptr, UIControlStateHighlighted);
    button->setTitle(canVote ? kVoteTitle : "免费票正在积累中", UIControlStateNormal);
}

void StarVoteInfoView::buttonClick(UIButton* sender)
{
    // Any sender other than the rules button counts as a vote. The panel stays open and its
    // figures do not change here; that is left to the handler and the notifications.
    if (sender->tag() == RulesButton)
        VoteExplainView::init()->show();
    else if (voteHandler)
        voteHandler();
}

/*
 * Plays a gift over a room's view: pictures in a container, a spinning count and the sender's
 * name. Both public methods prepare an image view and the lengths of two phases, then hand over to
 * playGift, which builds the container and chains the phases through completion blocks. The
 * picture animation runs beside the phases and is stopped when the second one ends. The container
 * stays in the superview after that, so taking it away is left to whoever receives it in the
 * completion.
 */
#include "shell/ui/CommonAnimation.h"

#include "platform/foundation/Log.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <climits>
#include <numbers>

using namespace lumora;

namespace {

// The two phases of the count label after the pictures start. The first carries three turns of
// the count, drawn by its layer only, so the label's own values never change.
struct Phases {
    // Seconds, used for both the spin and the first animation block so that they run equally long.
    double first;
    UIViewAnimationCurve firstCurve;
    double second;
    UIViewAnimationCurve secondCurve;
};

// Seconds of rest between the phases; they count towards the total length of a gift.
constexpr double kSecondPhaseDelay = 0.5;

void spin(UIView& view, double duration)
{
    auto turns = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    // One turn is 2 pi, so 6 pi makes three turns: two a second when the phase lasts 1.5 s, and
    // 1.2 a second when it lasts 2.5 s.
    turns->toValue = 6 * std::numbers::pi;
    turns->duration = duration;
    turns->cumulative = true;
    turns->repeatCount = 1;
    view.layer().addAnimation(turns);
}

std::shared_ptr<UILabel> giftLabel(const CGRect& frame, const std::string& text, UIColor colour)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::boldSystemFontOfSize(18));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(colour);
    label->setText(text);
    return label;
}

// Builds the container with `pictures` filling it, the count and the sender's name, adds it to
// the superview, starts the pictures and runs the two phases; `completion` gets the container.
void playGift(UIView& superView, const std::shared_ptr<UIImageView>& pictures, int giftCount,
              const std::string& giftSendName, const Phases& phases, CommonAnimation::Completion completion,
              const std::function<void(UIView& container)>& addContent)
{
    const CGFloat h = superView.bounds().size.height;
    auto container = std::make_shared<UIView>(CGRectMake(40, 0, 240, h));
    container->setBackgroundColor(UIColor::clearColor());
    pictures->setFrame(container->bounds());
    container->addSubview(pictures);
    // Added between the pictures and the labels, so that extra content lies above the pictures but
    // beneath the count and the name.
    addContent(*container);

    auto count = giftLabel(CGRectMake(200, h - 30, 40, 30), "X" + std::to_string(giftCount), UIColor::redColor());
    count->setLineBreakMode(NSLineBreakByCharWrapping);
    count->sizeToFit();
    auto name = giftLabel(CGRectMake(0, h - 30, 240, 30), giftSendName, UIColor::yellowColor());
    container->addSubview(count);
    container->addSubview(name);

    superView.addSubview(container);
    pictures->startAnimating();
    const CGRect countFrame = count->frame();
    spin(*count, phases.first);

    // The curve goes into the options argument, where UIKit keeps it from bit 16 upwards, hence
    // the shift. The blocks capture the shared pointers by value, which keeps the views alive
    // after this function has returned.
    UIView::animateWithDuration(phases.first, 0, phases.firstCurve << 16, [count, countFrame] { count->setFrame(countFrame); },
        [=](bool) {
            // The finished flag is ignored in both completions, so an interrupted first phase
            // still leads on to the second and to the final call.
            count->layer().removeAllAnimations();
            UIView::animateWithDuration(
                phases.second, kSecondPhaseDelay, phases.secondCurve << 16,
                [=] {
                    count->setFrame(countFrame);
                    // Scaling works about the centre: the name's 240 points grow to 288, 24 more
                    // on each side.
                    name->setTransform(CGAffineTransformMakeScale(1.2, 1.2));
                },
                [=](bool) {
                    // Needed for pictures that repeat without a practical end; a sequence that
                    // plays once has run its course by then.
                    pictures->stopAnimating();
                    if (completion)
                        completion(container);
                });
        });
}

} // namespace

void CommonAnimation::performSingleGiftAnimationWithSuperView(UIView& superView,
                                                              const std::vector<std::shared_ptr<UIImage>>& imageList,
                                                              int giftCount, const std::string& giftSendName,
                                                              Completion completeHandle)
{
    Log::write("_________<<执行礼物单个动画 >>________");
    auto flicker = std::make_shared<UIImageView>();
    std::vector<std::shared_ptr<UIImage>> frames;
    // A picture that cannot be loaded is left out, so the flicker may have fewer than three
    // frames.
    for (int i = 1; i <= 3; ++i)
        if (auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_gift_m_bg_" + std::to_string(i) + ".png"))
            frames.push_back(image);
    flicker->setAnimationImages(frames);
    // The time for one pass through all frames, so three frames show for about 33 ms each.
    flicker->setAnimationDuration(0.1);
    flicker->setAnimationRepeatCount(INT_MAX);

    // Only the first picture of the list is shown. With an empty list the flicker, the labels and
    // the completion still run, around an empty image view.
    const auto picture = imageList.empty() ? nullptr : imageList.front();
    // 1.5 s, the pause of 0.5 s and 1.0 s add up to the 3.0 s of a single gift.
    playGift(superView, flicker, giftCount, giftSendName,
             {1.5, UIViewAnimationCurveEaseIn, 1.0, UIViewAnimationCurveEaseOut}, std::move(completeHandle),
             [&](UIView& container) {
                 auto gift = std::make_shared<UIImageView>(picture);
                 if (picture)
                     gift->setFrame(CGRectMake(0, 0, picture->pixelWidth(), picture->pixelHeight()));
                 // The container's centre in its superview, taken as a point of its own.
                 gift->setCenter(container.center());
                 container.addSubview(gift);
             });
}

void CommonAnimation::performMultipleleGiftAnimationWithSuperView(
    UIView& superView, const std::vector<std::shared_ptr<UIImage>>& imageList, int giftCount,
    const std::string& giftSendName, Completion completeHandle)
{
    Log::write("_________<<执行礼物动画块>>________");
    auto sequence = std::make_shared<UIImageView>();
    sequence->setAnimationImages(imageList);
    // Equal to the phases below, 2.5 + 0.5 + 2.0 s, so one pass through the list ends together
    // with the labels. Each picture gets an equal share: ten pictures show for half a second each.
    sequence->setAnimationDuration(5.0);
    sequence->setAnimationRepeatCount(1);
    playGift(superView, sequence, giftCount, giftSendName,
             {2.5, UIViewAnimationCurveEaseOut, 2.0, UIViewAnimationCurveEaseIn}, std::move(completeHandle),
             [](UIView&) {});
}

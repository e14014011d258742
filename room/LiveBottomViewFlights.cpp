// The free star and the vote flying up from the bar over the video.
#include "room/LiveBottomView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/CAMediaTimingFunction.h"
#include "platform/ui/CGPath.h"
#include "room/BarBoardMoves.h"

#include <chrono>

using namespace lumora;

namespace {

constexpr double kHalfFlight = 0.75;
constexpr double kGroupSeconds = 1.6;

std::shared_ptr<CAKeyframeAnimation> along(std::shared_ptr<CGPath> path)
{
    auto position = CAKeyframeAnimation::animationWithKeyPath("position");
    position->path = std::move(path);
    position->duration = LiveBottomView::kFlightSeconds;
    position->calculationMode = kCAAnimationCubicPaced;
    position->fillMode = kCAFillModeForwards;
    position->removedOnCompletion = true;
    return position;
}

std::shared_ptr<CABasicAnimation> scale(double to, double begin, const char* timing)
{
    auto animation = CABasicAnimation::animationWithKeyPath("transform.scale");
    animation->toValue = to;
    animation->beginTime = begin;
    animation->duration = kHalfFlight;
    animation->timingFunction = CAMediaTimingFunction::functionWithName(timing);
    animation->repeatCount = 1;
    return animation;
}

// Half way up the light dims to a half and comes back.
std::shared_ptr<CABasicAnimation> fade()
{
    auto animation = CABasicAnimation::animationWithKeyPath("opacity");
    animation->fromValue = 1.0;
    animation->toValue = 0.5;
    animation->beginTime = kHalfFlight;
    animation->duration = kHalfFlight;
    animation->autoreverses = true;
    animation->repeatCount = 1;
    return animation;
}

} // namespace

// A picture of the flight placed above the bar, in the bar's superview, and counted in the air.
std::shared_ptr<UIImageView> LiveBottomView::launch(const CGSize& size, const std::string& image)
{
    auto view = std::make_shared<UIImageView>(CGRectMake(200, frame().origin.y + 5, size.width, size.height));
    view->setImage(UIImage::imageNamed(image));
    view->setBackgroundColor(UIColor::clearColor());
    if (superview())
        superview()->addSubview(view);
    _starViewList.push_back(view);
    DispatchQueue::main()->after(std::chrono::milliseconds(1500), [view] { view->setHidden(true); });
    return view;
}

// Both flights first sweep out to the left and up to the middle of the bar's width at the top.
std::shared_ptr<CGPath> LiveBottomView::flightStart(const UIView& flier) const
{
    auto path = std::make_shared<CGPath>();
    path->moveToPoint(flier.center());
    path->addQuadCurveToPoint(CGPointMake(-200, BarBoardMoves::hostHeight(*this)), CGPointMake(frame().size.width / 2, 0));
    return path;
}

void LiveBottomView::fly(UIView& flier, std::vector<std::shared_ptr<CAAnimation>> animations)
{
    auto group = CAAnimationGroup::animation();
    group->animations = std::move(animations);
    group->duration = kGroupSeconds;
    group->delegate = std::static_pointer_cast<CAAnimationDelegate>(self());
    flier.layer().addAnimation(group);
}

void LiveBottomView::startSendStarAnimation()
{
    auto star = launch(CGSizeMake(15, 15), "VARuz_ADA_Vavazu.bundle/star");
    auto path = flightStart(*star);
    path->addQuadCurveToPoint(CGPointMake(400, 240), CGPointMake(25, 220));
    fly(*star, {along(path), fade(), scale(5.0, 0, kCAMediaTimingFunctionEaseIn),
                scale(1.0, kHalfFlight, kCAMediaTimingFunctionEaseOut)});
}

void LiveBottomView::startSendVoteAnimation()
{
    auto vote = launch(CGSizeMake(53, 28), "img_sing_piao");
    auto path = flightStart(*vote);
    path->addQuadCurveToPoint(CGPointMake(200, 140), CGPointMake(300, 190));
    path->addQuadCurveToPoint(CGPointMake(20, 200), CGPointMake(25, 40));
    fly(*vote, {along(path), fade()});
}

// Every flight lasts as long, so the one that ended is the oldest in the air.
void LiveBottomView::animationDidStop(CAAnimation*, bool)
{
    DispatchQueue::main()->async([self = self()] {
        if (self->_starViewList.empty())
            return;
        auto oldest = std::move(self->_starViewList.front());
        self->_starViewList.pop_front();
        oldest->layer().removeAllAnimations();
        oldest->removeFromSuperview();
    });
}

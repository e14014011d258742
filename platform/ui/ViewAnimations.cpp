#include "platform/ui/ViewAnimations.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include "platform/ui/CALayer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lumora {

namespace {

struct Animation {
    std::string animationID;
    void* context = nullptr;
    double duration = 0.2;  // what an unconfigured begin/commit block lasts
    double delay = 0;
    int curve = 0;  // ease in and out
    std::vector<std::weak_ptr<UIView>> views;
    std::function<void(bool)> completion;
    std::shared_ptr<void> delegate;  // kept alive until the animation stops
    ViewAnimations::DidStop didStop;
    // The view that turns over, its look before and the side it turns from.
    struct Flip {
        std::weak_ptr<UIView> view;
        std::shared_ptr<UIImage> before;
        std::string side;
    };
    std::optional<Flip> flip;

    bool touches(const UIView& view) const
    {
        return std::any_of(views.begin(), views.end(), [&](auto& w) { return w.lock().get() == &view; });
    }

    void stop(bool finished)
    {
        if (completion)
            completion(finished);
        if (delegate && didStop)
            didStop(animationID, finished, context);
    }
};

// Blocks being recorded, and the animations waiting for their end. The run loop's delayed call
// owns each waiting animation, so discarding the loop drops it.
std::vector<std::shared_ptr<Animation>> g_open;
std::vector<std::weak_ptr<Animation>> g_waiting;

void forget(const std::shared_ptr<Animation>& animation)
{
    std::erase_if(g_waiting, [&](auto& w) { return w.expired() || w.lock() == animation; });
}

std::shared_ptr<CAMediaTimingFunction> timingFunctionOf(int curve)
{
    static const char* const names[] = {kCAMediaTimingFunctionEaseInEaseOut, kCAMediaTimingFunctionEaseIn,
                                        kCAMediaTimingFunctionEaseOut, kCAMediaTimingFunctionLinear};
    return CAMediaTimingFunction::functionWithName(names[curve >= 0 && curve < 4 ? curve : 0]);
}

Animation* top()
{
    return g_open.empty() ? nullptr : g_open.back().get();
}

} // namespace

void ViewAnimations::begin(std::string animationID, void* context)
{
    auto animation = std::make_shared<Animation>();
    animation->animationID = std::move(animationID);
    animation->context = context;
    g_open.push_back(std::move(animation));
}

void ViewAnimations::setDuration(double seconds)
{
    if (Animation* a = top())
        a->duration = std::max(0.0, seconds);
}

void ViewAnimations::setDelay(double seconds)
{
    if (Animation* a = top())
        a->delay = std::max(0.0, seconds);
}

void ViewAnimations::setCurve(int curve)
{
    if (Animation* a = top())
        a->curve = curve;
}

void ViewAnimations::setCompletion(std::function<void(bool)> completion)
{
    if (Animation* a = top())
        a->completion = std::move(completion);
}

void ViewAnimations::setDelegate(std::shared_ptr<void> delegate)
{
    if (Animation* a = top())
        a->delegate = std::move(delegate);
}

void ViewAnimations::setDidStop(DidStop didStop)
{
    if (Animation* a = top())
        a->didStop = std::move(didStop);
}

void ViewAnimations::setFlip(UIView& view, const std::string& side)
{
    if (Animation* a = top()) {
        a->flip = Animation::Flip{view.weak_from_this(), view.layer().snapshot(), side};
        noteChange(view);
    }
}

void ViewAnimations::commit()
{
    if (g_open.empty())
        return;
    auto animation = std::move(g_open.back());
    g_open.pop_back();
    if (auto view = animation->flip ? animation->flip->view.lock() : nullptr) {
        auto flip = CATransition::animation();
        flip->type = kCATransitionFlip;
        flip->subtype = animation->flip->side;
        flip->duration = animation->duration;
        flip->timingFunction = timingFunctionOf(animation->curve);
        flip->beginTime = animation->delay > 0 ? CACurrentMediaTime() + animation->delay : 0;
        view->layer().addTransition(flip, "transition", animation->flip->before);
    }
    double wait = animation->views.empty() ? 0 : animation->delay + animation->duration;
    g_waiting.push_back(animation);
    RunLoop::main().performAfter(seconds(wait), animation.get(), "animationDidStop", [animation] {
        forget(animation);
        animation->stop(true);
    }, RunLoopMode::Common);
}

void ViewAnimations::noteChange(UIView& view)
{
    Animation* a = top();
    if (a && !a->touches(view))
        a->views.push_back(view.weak_from_this());
}

void ViewAnimations::removeAll(UIView& view)
{
    std::vector<std::shared_ptr<Animation>> removed;
    for (auto& w : g_waiting)
        if (auto a = w.lock(); a && a->touches(view))
            removed.push_back(a);
    for (auto& a : removed) {
        RunLoop::main().cancelPerforms(a.get());
        forget(a);
        RunLoop::main().post([a] { a->stop(false); });
    }
}

} // namespace lumora

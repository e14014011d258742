#include "platform/ui/ViewAnimations.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include "platform/ui/CALayer.h"

#include <algorithm>
#include <optional>
#include <string_view>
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
    // A property the block changed and the value shown when it first did.
    struct Change {
        std::weak_ptr<UIView> view;
        const char* keyPath;
        CAValue from;
    };
    std::vector<Change> changes;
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
    int running = 0;  // layer animations started and not yet stopped
    bool allFinished = true;

    bool touches(const UIView& view) const
    {
        return std::any_of(views.begin(), views.end(), [&](auto& w) { return w.lock().get() == &view; });
    }

    bool changed(const UIView& view, std::string_view keyPath) const
    {
        return std::any_of(changes.begin(), changes.end(),
                           [&](auto& c) { return c.keyPath == keyPath && c.view.lock().get() == &view; });
    }

    void stop(bool finished)
    {
        if (completion)
            completion(finished);
        if (delegate && didStop)
            didStop(animationID, finished, context);
    }

    // The block ends with its last layer animation, finished only if none was cut short.
    void layerAnimationStopped(bool finished)
    {
        allFinished = allFinished && finished;
        if (--running == 0)
            stop(allFinished);
    }
};

// Tells a block that one of its layer animations stopped.
class BlockEnd : public CAAnimationDelegate {
public:
    explicit BlockEnd(std::shared_ptr<Animation> block) : m_block(std::move(block)) {}
    void animationDidStop(CAAnimation*, bool finished) override { m_block->layerAnimationStopped(finished); }

private:
    std::shared_ptr<Animation> m_block;
};

// Blocks being recorded, and the blocks that started no layer animation, waiting for their end.
// The run loop's delayed call owns each waiting block, so discarding the loop drops it; the
// layer animations' delegates own the others.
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

// Gives a layer animation the block's timing and has it report to the block. A delayed
// animation shows its start value while it waits.
void timeAsBlock(CAAnimation& animation, const std::shared_ptr<Animation>& block)
{
    animation.duration = block->duration;
    animation.timingFunction = timingFunctionOf(block->curve);
    if (block->delay > 0) {
        animation.beginTime = CACurrentMediaTime() + block->delay;
        animation.fillMode = kCAFillModeBackwards;
    }
    animation.delegate = std::make_shared<BlockEnd>(block);
}

void startFlip(const std::shared_ptr<Animation>& block)
{
    auto view = block->flip ? block->flip->view.lock() : nullptr;
    if (!view)
        return;
    auto flip = CATransition::animation();
    flip->type = kCATransitionFlip;
    flip->subtype = block->flip->side;
    timeAsBlock(*flip, block);
    if (view->layer().addTransition(flip, "transition", block->flip->before))
        ++block->running;
}

// Moves the property from the value shown when the block changed it to its model value now;
// the key is the property's, so this takes over from any animation of it already running. The
// view that turns over shows its changes on its new side instead.
void startChange(const std::shared_ptr<Animation>& block, const Animation::Change& change)
{
    auto view = change.view.lock();
    if (!view || (block->flip && block->flip->view.lock() == view))
        return;
    auto to = caValueForKeyPath(view->layer().modelLayer(), change.keyPath);
    if (!to || *to == change.from)
        return;
    auto move = CABasicAnimation::animationWithKeyPath(change.keyPath);
    move->fromValue = change.from;
    move->toValue = *to;
    timeAsBlock(*move, block);
    if (view->layer().addAnimation(move, change.keyPath))
        ++block->running;
}

Animation* top()
{
    return g_open.empty() ? nullptr : g_open.back().get();
}

void join(Animation& animation, UIView& view)
{
    if (!animation.touches(view))
        animation.views.push_back(view.weak_from_this());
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
        join(*a, view);
    }
}

void ViewAnimations::commit()
{
    if (g_open.empty())
        return;
    auto animation = std::move(g_open.back());
    g_open.pop_back();
    if (animation->duration > 0) {
        startFlip(animation);
        for (auto& change : animation->changes)
            startChange(animation, change);
    }
    if (animation->running > 0)
        return;
    double wait = animation->views.empty() ? 0 : animation->delay + animation->duration;
    g_waiting.push_back(animation);
    RunLoop::main().performAfter(seconds(wait), animation.get(), "animationDidStop", [animation] {
        forget(animation);
        animation->stop(true);
    }, RunLoopMode::Common);
}

void ViewAnimations::noteChange(UIView& view, const char* keyPath)
{
    Animation* a = top();
    if (!a)
        return;
    join(*a, view);
    if (a->changed(view, keyPath))
        return;
    if (auto shown = caValueForKeyPath(view.layer().presentationLayer(), keyPath))
        a->changes.push_back({view.weak_from_this(), keyPath, *shown});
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

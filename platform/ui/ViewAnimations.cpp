#include "platform/ui/ViewAnimations.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lumora {

namespace {

struct Animation {
    std::vector<std::weak_ptr<UIView>> views;
    std::function<void(bool)> completion;

    bool touches(const UIView& view) const
    {
        return std::any_of(views.begin(), views.end(), [&](auto& w) { return w.lock().get() == &view; });
    }
};

// Blocks being recorded (they nest), and the animations waiting for their end. The run loop's
// delayed call owns each waiting animation, so discarding the loop drops it.
std::vector<std::shared_ptr<Animation>> g_recording;
std::vector<std::weak_ptr<Animation>> g_waiting;

void forget(const std::shared_ptr<Animation>& animation)
{
    std::erase_if(g_waiting, [&](auto& w) { return w.expired() || w.lock() == animation; });
}

void finish(const std::shared_ptr<Animation>& animation, bool finished)
{
    forget(animation);
    if (animation->completion)
        animation->completion(finished);
}

} // namespace

void ViewAnimations::run(double duration, double delay, const std::function<void()>& animations,
                         std::function<void(bool)> completion)
{
    auto animation = std::make_shared<Animation>();
    animation->completion = std::move(completion);
    g_recording.push_back(animation);
    if (animations)
        animations();
    g_recording.pop_back();

    // Nothing to animate: the completion follows on the next turn.
    double wait = animation->views.empty() ? 0 : std::max(0.0, delay) + std::max(0.0, duration);
    g_waiting.push_back(animation);
    RunLoop::main().performAfter(seconds(wait), animation.get(), "animationDidStop",
                                 [animation] { finish(animation, true); }, RunLoopMode::Common);
}

void ViewAnimations::noteChange(UIView& view)
{
    if (g_recording.empty())
        return;
    Animation& top = *g_recording.back();
    if (!top.touches(view))
        top.views.push_back(view.weak_from_this());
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
        RunLoop::main().post([a] {
            if (a->completion)
                a->completion(false);
        });
    }
}

} // namespace lumora

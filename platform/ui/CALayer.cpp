#include "platform/ui/CALayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <chrono>

namespace lumora {

// An animation running on the layer. The run loop's calls for its start and stop are filed
// under this record, so that removing the animation withdraws them.
struct CALayer::Running {
    std::shared_ptr<CAAnimation> animation;
    std::string key;
    Clock::TimePoint start;
    std::shared_ptr<UIImage> before;
    bool ended = false;  // ran to its end and stays, not removed on completion

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    // The delegate hears the stop once and is let go then.
    void tellStopped(bool finished)
    {
        ended = true;
        if (auto delegate = std::move(animation->delegate))
            delegate->animationDidStop(animation.get(), finished);
    }

    // Stopped before its end: the filed calls are withdrawn and the delegate hears it on the
    // next turn.
    static void withdraw(const std::shared_ptr<Running>& running, bool finished)
    {
        auto delegate = std::move(running->animation->delegate);
        RunLoop::main().cancelPerforms(running.get());
        if (running->ended)
            return;
        RunLoop::main().post([running, delegate, finished] {
            running->animation->delegate = delegate;
            running->tellStopped(finished);
        });
    }
};

namespace {

// Animations that repeat for ever (a repeat count of HUGE_VAL) or start that late never end on
// their own; a stop is filed only for what ends within this many seconds.
constexpr double kLongestFiledWait = 1e8;

Clock::Duration untilSeconds(double s)
{
    return std::max(Clock::Duration::zero(), seconds(std::min(s, kLongestFiledWait)));
}

// Owned by an animation's filed stop. When the run loop drops the call without running it (it
// is emptied between tests), the delegate goes with it: a delegate that owns the animated view
// would otherwise keep both alive for ever.
struct DelegateRelease {
    explicit DelegateRelease(std::shared_ptr<CAAnimation> animation) : animation(std::move(animation)) {}
    std::shared_ptr<CAAnimation> animation;
    ~DelegateRelease() { animation->delegate = nullptr; }
};

} // namespace

CALayer::~CALayer()
{
    for (auto& running : m_running)
        Running::withdraw(running, false);
}

void CALayer::setShadowOpacity(double opacity)
{
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
}

CGPoint CALayer::position() const
{
    return m_view.center();
}

void CALayer::setPosition(CGPoint position)
{
    m_view.setCenter(position);
}

CGRect CALayer::bounds() const
{
    return m_view.bounds();
}

void CALayer::setBounds(const CGRect& bounds)
{
    m_view.setBounds(bounds);
}

double CALayer::opacity() const
{
    return m_view.alpha();
}

void CALayer::setOpacity(double opacity)
{
    m_view.setAlpha(opacity);
}

CATransform3D CALayer::transform() const
{
    return m_depthTransform ? *m_depthTransform : CATransform3DMakeAffineTransform(m_view.transform());
}

void CALayer::setTransform(const CATransform3D& t)
{
    m_view.setTransform(CATransform3DGetAffineTransform(t));
    if (!CATransform3DIsAffine(t))
        m_depthTransform = t;
}

bool CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key)
{
    if (!animation || m_redrawing)
        return false;
    auto copy = animation->copy();
    std::shared_ptr<UIImage> before;
    if (dynamic_cast<CATransition*>(copy.get()))
        before = snapshot();
    add(std::move(copy), key, std::move(before));
    return true;
}

bool CALayer::addTransition(const std::shared_ptr<CATransition>& transition, const std::string& key,
                            std::shared_ptr<UIImage> before)
{
    if (!transition || m_redrawing)
        return false;
    add(transition->copy(), key, std::move(before));
    return true;
}

void CALayer::add(std::shared_ptr<CAAnimation> animation, const std::string& key, std::shared_ptr<UIImage> before)
{
    if (!key.empty())
        removeAnimationForKey(key);
    auto running = std::make_shared<Running>();
    const double now = CACurrentMediaTime();
    const double begin = animation->beginTime > 0 ? animation->beginTime : now;
    running->start = Clock::now() + seconds(begin - now);
    running->animation = std::move(animation);
    running->key = key;
    running->before = std::move(before);
    m_running.push_back(running);

    const double toStart = begin - now;
    RunLoop::main().performAfter(untilSeconds(toStart), running.get(), "animationDidStart", [running] {
        if (running->animation->delegate)
            running->animation->delegate->animationDidStart(running->animation.get());
    }, RunLoopMode::Common);
    const double toStop = toStart + running->animation->activeDuration();
    if (!(toStop < kLongestFiledWait))
        return;
    auto release = std::make_shared<DelegateRelease>(running->animation);
    RunLoop::main().performAfter(untilSeconds(toStop), running.get(), "animationDidStop", [this, running, release] {
        if (running->animation->removedOnCompletion)
            std::erase(m_running, running);
        running->tellStopped(true);
    }, RunLoopMode::Common);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    for (auto& running : m_running)
        if (!key.empty() && running->key == key)
            return running->animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    for (auto& running : m_running)
        if (!running->key.empty())
            keys.push_back(running->key);
    return keys;
}

void CALayer::stop(const std::shared_ptr<Running>& running, bool finished)
{
    std::erase(m_running, running);
    Running::withdraw(running, finished);
}

void CALayer::removeAnimationForKey(const std::string& key)
{
    for (auto& running : std::vector(m_running))
        if (!key.empty() && running->key == key)
            stop(running, false);
}

void CALayer::removeAllAnimations()
{
    ViewAnimations::removeAll(m_view);
    for (auto& running : std::vector(m_running))
        stop(running, false);
}

CALayerState CALayer::modelLayer() const
{
    return {position(), bounds(), opacity(), transform(), m_view.backgroundColor()};
}

CALayerState CALayer::presentationLayer() const
{
    CALayerState state = modelLayer();
    for (auto& running : m_running)
        running->animation->apply(state, running->elapsed());
    return state;
}

std::optional<CALayer::ShownTransition> CALayer::shownTransition() const
{
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        auto* transition = dynamic_cast<const CATransition*>((*it)->animation.get());
        if (!transition)
            continue;
        if (auto progress = transition->progressAt((*it)->elapsed()))
            return ShownTransition{transition, *progress, (*it)->before};
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> CALayer::snapshot()
{
    if (ViewRenderer::isDrawing())
        return nullptr;
    return ViewRenderer::render(m_view);
}

} // namespace lumora

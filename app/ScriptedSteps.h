#pragma once
#include "platform/ui/Geometry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

class UIWindow;

// Touches and typing given ahead of time, for runs that nobody watches (the demo): one step a
// line, "<seconds after launch> <action> <arguments>", "#" starts a comment.
//   tap X Y                 a finger down and up at the point (window points)
//   tap-text TEXT           a tap at the middle of the topmost shown view showing the text
//   drag X1 Y1 X2 Y2        a finger moved from one point to the other
//   type INDEX TEXT         typing into the INDEX-th shown text field (from 0)
//   wait-text TEXT          the steps after it wait until a shown view shows the text
//   wait-reach TEXT         the same, and a finger at the view's middle reaches it (nothing lies
//                           over it, no drawer or splash is moving it away)
//   wait SECONDS            the steps after it wait that long from when it was reached (for
//                           an animation that runs on after a wait)
struct ScriptedStep {
    enum class Action { Tap, TapText, Drag, Type, WaitText, WaitReach, Wait };
    double at = 0;
    double seconds = 0;
    Action action = Action::Tap;
    CGPoint from{};
    CGPoint to{};
    int index = 0;
    std::string text;
};

class ScriptedSteps {
public:
    // The steps in time order, or a text naming the first line that is wrong.
    static std::variant<ScriptedSteps, std::string> parse(const std::string& text);

    // Plays the steps due by `secondsSinceLaunch` on the window. A step whose view is not there
    // is skipped with a log line.
    void playDue(UIWindow& window, double secondsSinceLaunch);
    bool finished() const { return m_next >= m_steps.size(); }
    size_t size() const { return m_steps.size(); }

private:
    static void play(UIWindow& window, const ScriptedStep& step);

    std::vector<ScriptedStep> m_steps;
    size_t m_next = 0;
    std::optional<double> m_waitReachedAt; // when the wait step due now was reached
};

} // namespace lumora

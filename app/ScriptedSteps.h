#pragma once
#include "app/PageTextReads.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyboardInput.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

class LogCapture;
class UIWindow;
namespace uitest {
class Finger;
}

// What a user does, given ahead of time, for runs that nobody watches (the demo, the journeys):
// one step a line, "<when> <action> <arguments>", "#" starts a comment. <when> is seconds after
// the launch, or "+S": S seconds after the step before it was done. Steps play in the order of
// the file, each once the step before it is done.
//   tap X Y                 a finger down and up at the point (window points)
//   tap-text TEXT           a tap at the middle of the topmost shown view showing the text that
//                           a finger there reaches; when something lies over every such view
//                           the step falls short, saying what a tap would reach
//   drag X1 Y1 X2 Y2 [S]    a finger moved from one point to the other; with S, at an even
//                           speed over S seconds, resting at the end before it lifts, so that
//                           a list under it stops where the finger did
//   type INDEX TEXT         typing into the INDEX-th shown text field (from 0)
//   write TEXT              typing into the text field or text view that has the keyboard
//   key Return|Backspace    a key of the keyboard, to the text input that has it
//   wait SECONDS TEXT       until a shown view shows the text, at most SECONDS
//   wait-reach SECONDS TEXT the same, and a finger at the view's middle reaches it (nothing lies
//                           over it, no drawer or splash is moving it away)
//   wait-page SECONDS TEXT  until a shown web page's text holds the text, at most SECONDS
//   wait-log SECONDS TEXT   until the program logs a line holding the text (from the step
//                           above on, what it did included), at most SECONDS: for what the
//                           screen does not show
//   quit                    ends the run
// A step that cannot be done (nothing to tap or type into, a wait that runs out) falls short:
// no later step plays, and the run ends as failed, naming the step. The log says when every
// step was done ("steps done").
struct ScriptedStep {
    enum class Action { Tap, TapText, Drag, Type, Write, Key, Wait, WaitReach, WaitPage, WaitLog, Quit };
    double at = 0;
    bool afterPrevious = false; // `at` counts from the step before, not from the launch
    Action action = Action::Tap;
    CGPoint from{};
    CGPoint to{};
    int index = 0;
    double timeout = 0;
    double duration = 0; // of a drag; 0 moves the finger at once
    EditingKey key = EditingKey::Return;
    std::string text;
    int line = 0;
};

class ScriptedSteps {
public:
    enum class Progress { Playing, Finished, Quit, FellShort };

    // The steps, or a text naming the first line that is wrong.
    static std::variant<ScriptedSteps, std::string> parse(const std::string& text);

    // Plays the steps due by `secondsSinceLaunch` on the window.
    Progress playDue(UIWindow& window, double secondsSinceLaunch);
    // The run ends at `secondsSinceLaunch`: a step not done by then falls short.
    void runEnded(double secondsSinceLaunch);
    bool finished() const { return m_next >= m_steps.size(); }
    size_t size() const { return m_steps.size(); }
    // Which step fell short and why; empty while none has.
    const std::string& shortfall() const { return m_shortfall; }

private:
    enum class Outcome { Done, Waiting, FellShort };

    Outcome play(UIWindow& window, const ScriptedStep& step, double now);
    Outcome tapText(UIWindow& window, const ScriptedStep& step);
    // One turn of a drag that takes its time: down, a move towards the end, a rest, the lift.
    Outcome dragSlowly(UIWindow& window, const ScriptedStep& step, double now);
    Outcome waitFor(bool shown, const ScriptedStep& step, double now, const std::string& what);
    bool loggedSinceMark(const std::string& text) const;
    void fallShort(const ScriptedStep& step, const std::string& why);

    std::vector<ScriptedStep> m_steps;
    size_t m_next = 0;
    double m_previousDoneAt = 0;
    double m_waitStartedAt = -1; // when the current wait step began, -1 outside one
    double m_pageCheckedAt = -1;
    std::optional<PageTextReads> m_pageReads; // those of the current wait-page step
    bool m_quit = false;
    bool m_toldDone = false;
    std::string m_shortfall;
    // The log lines, kept from the start when a step waits for one; the lines before the mark
    // were logged before the step before the current one was first tried.
    std::shared_ptr<LogCapture> m_log;
    size_t m_logMark = 0;
    std::optional<size_t> m_stepLogStart; // the line count at the current step's first try
    // The finger of a drag under way, and when it went down.
    std::shared_ptr<uitest::Finger> m_finger;
    double m_fingerDownAt = 0;
    bool m_fingerArrived = false;
};

} // namespace lumora

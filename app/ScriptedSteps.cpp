/*
 * Turns a text of timed user actions into steps and plays them on a window by the caller's clock.
 * The whole text is parsed before anything plays, so a wrong line yields a message and no steps.
 * playDue is then called again and again with growing times: it runs the due steps one after the
 * other and returns as soon as one has to wait, leaving the state of that wait or drag in members
 * for a later call to take up. A step that cannot be done ends in fallShort, whose text in
 * m_shortfall keeps later steps from playing.
 */
#include "app/ScriptedSteps.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <sstream>
#include <typeinfo>

namespace lumora {
namespace {

// The rest of the line after the words read so far, without its leading spaces.
std::string restOf(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    // With only blanks left, find_first_not_of gives npos and the erase empties the string, so
    // callers can test with empty() that no argument is left.
    rest.erase(0, rest.find_first_not_of(" \t"));
    return rest;
}

// "12.5" after the launch, or "+2" after the step before.
bool readWhen(std::istringstream& words, ScriptedStep& step)
{
    std::string when;
    if (!(words >> when))
        return false;
    // The sign goes before the number is read: "+2" leaves 2 with afterPrevious set, while "12.5"
    // counts from the launch.
    step.afterPrevious = when.starts_with('+');
    if (step.afterPrevious)
        when.erase(0, 1);
    size_t used = 0;
    try {
        step.at = std::stod(when, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stod stops at the first character that does not fit, so "12s" uses 2 of its 3 characters and
    // is refused. It also accepts "inf" and "nan", which could never come due, hence isfinite.
    return used == when.size() && std::isfinite(step.at) && step.at >= 0;
}

bool readKey(const std::string& name, EditingKey& key)
{
    if (name == "Return")
        key = EditingKey::Return;
    else if (name == "Backspace")
        key = EditingKey::Backspace;
    else
        return false;
    return true;
}

// Fills the step from one line whose comment is already cut off. On false the step may be half
// filled, and parse drops it.
bool readStep(const std::string& line, ScriptedStep& step)
{
    std::istringstream words(line);
    std::string action;
    if (!readWhen(words, step) || !(words >> action))
        return false;
    using Action = ScriptedStep::Action;
    if (action == "tap") {
        step.action = Action::Tap;
        // Leftover words are an error: "tap 10 20 30" reads its point and is refused for the 30.
        return static_cast<bool>(words >> step.from.x >> step.from.y) && restOf(words).empty();
    }
    if (action == "drag") {
        step.action = Action::Drag;
        if (!(words >> step.from.x >> step.from.y >> step.to.x >> step.to.y))
            return false;
        const std::string duration = restOf(words);
        // Without a fifth argument the duration keeps its 0, which play takes as a drag in one go.
        if (duration.empty())
            return true;
        std::istringstream seconds(duration);
        // A given duration must be above 0, because dragSlowly divides by it.
        return static_cast<bool>(seconds >> step.duration) && restOf(seconds).empty() &&
               std::isfinite(step.duration) && step.duration > 0;
    }
    if (action == "tap-text" || action == "write") {
        step.action = action == "write" ? Action::Write : Action::TapText;
        step.text = restOf(words);
        return !step.text.empty();
    }
    if (action == "type") {
        step.action = Action::Type;
        if (!(words >> step.index) || step.index < 0)
            return false;
        // The text may be empty here, unlike for write; only the index is required.
        step.text = restOf(words);
        return true;
    }
    if (action == "key") {
        step.action = Action::Key;
        std::string name;
        return static_cast<bool>(words >> name) && readKey(name, step.key) && restOf(words).empty();
    }
    // The waits take the same arguments, a time limit and a text that must not be empty, so they
    // differ only in the action looked up here.
    static const std::map<std::string, Action> waits = {
        {"wait", Action::Wait}, {"wait-reach", Action::WaitReach}, {"wait-page", Action::WaitPage},
        {"wait-log", Action::WaitLog}};
    if (auto wait = waits.find(action); wait != waits.end()) {
        step.action = wait->second;
        if (!(words >> step.timeout) || !std::isfinite(step.timeout) || step.timeout <= 0)
            return false;
        step.text = restOf(words);
        return !step.text.empty();
    }
    if (action == "quit") {
        step.action = Action::Quit;
        return restOf(words).empty();
    }
    return false;
}

// The shown views showing the text, in drawing order (the topmost last).
std::vector<std::shared_ptr<UIView>> allShowing(UIWindow& window, const std::string& text)
{
    std::vector<std::shared_ptr<UIView>> found;
    // A view counts only when a search started at it answers that very view; one for which the
    // search answers some other view is left out.
    for (auto& view : uitest::allViews(window))
        if (uitest::findByText(*view, text) == view && uitest::isVisible(*view))
            found.push_back(view);
    return found;
}

// The topmost shown view showing the text, as an eye would see it.
std::shared_ptr<UIView> topmostShowing(UIWindow& window, const std::string& text)
{
    auto found = allShowing(window, text);
    return found.empty() ? nullptr : found.back();
}

// What a finger at the middle of the view would touch.
std::shared_ptr<UIView> reachedAtMiddle(UIWindow& window, UIView& view)
{
    const CGRect bounds = view.bounds();
    return window.hitTest(view.convertPointToWindow({bounds.midX(), bounds.midY()}), nullptr);
}

// A finger at the middle of the view would reach it or the control it lies in.
bool withinReach(UIWindow& window, const std::shared_ptr<UIView>& view)
{
    const auto reached = reachedAtMiddle(window, *view);
    // Three cases count as reached: the view itself, something inside it, or something it lies in,
    // such as the button around a label. A view from another branch of the tree is a cover.
    return reached && (reached == view || reached->isDescendantOfView(view.get()) ||
                       view->isDescendantOfView(reached.get()));
}

// The topmost shown view showing the text that a finger at its middle would reach.
std::shared_ptr<UIView> reachableShowing(UIWindow& window, const std::string& text)
{
    auto found = allShowing(window, text);
    // Searching from the back tries the topmost view first and falls to a lower one only when
    // those above it are out of reach.
    auto reached = std::find_if(found.rbegin(), found.rend(), [&](const auto& view) { return withinReach(window, view); });
    return reached == found.rend() ? nullptr : *reached;
}

// The kind of view a finger at the middle of the given one would reach, for a step that fell
// short: what lies over the view.
std::string whatATapReaches(UIWindow& window, UIView& view)
{
    const auto reached = reachedAtMiddle(window, view);
    if (!reached)
        return "nothing in this window";
    const UIView& reachedView = *reached;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free. typeid on the
    // reference gives the view's actual class, not UIView.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(reachedView).name(), nullptr, nullptr, &status), &std::free);
    const std::string type = status == 0 ? name.get() : typeid(reachedView).name();
    const CGRect frame = reached->convertRectToView(reached->bounds(), nullptr);
    std::ostringstream said;
    said << "a " << type << " at (" << frame.minX() << ", " << frame.minY() << ", " << frame.width() << " x "
         << frame.height() << ")";
    return said.str();
}

std::shared_ptr<UITextField> shownTextField(UIWindow& window, int index)
{
    // Hidden fields use up no index, since seen rises only after isVisible held. With a hidden
    // field, then A and B shown, index 1 passes over A (seen 0) and answers B (seen 1).
    int seen = 0;
    for (auto& field : uitest::findAllOfClass<UITextField>(window))
        if (uitest::isVisible(*field) && seen++ == index)
            return field;
    return nullptr;
}

} // namespace

std::variant<ScriptedSteps, std::string> ScriptedSteps::parse(const std::string& text)
{
    ScriptedSteps steps;
    std::istringstream lines(text);
    std::string line;
    double latest = 0; // the latest time after the launch given so far
    // The number rises for blank and comment lines too, so a message names the line as it stands
    // in the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.ends_with('\r')) // a file written with CRLF line ends
            line.pop_back();
        // Without a '#', find gives npos and the whole line stays. A '#' inside a step's text cuts
        // that text as well.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        ScriptedStep step;
        if (!readStep(line, step))
            return "step " + std::to_string(number) + " is not understood: " + line;
        // Only times after the launch are compared with each other. In "5", "+2", "6" the 6 passes
        // because it is not below 5, and that step then plays once the one before it is done, at 7
        // or later.
        if (!step.afterPrevious && step.at < latest)
            return "step " + std::to_string(number) + " comes before the step above it: " + line;
        if (!step.afterPrevious)
            latest = step.at;
        step.line = number;
        // The capture has to exist before the first step plays, so that a wait-log can find what
        // earlier steps logged. It also guarantees loggedSinceMark a non-null m_log.
        if (step.action == ScriptedStep::Action::WaitLog && !steps.m_log)
            steps.m_log = std::make_shared<LogCapture>();
        steps.m_steps.push_back(step);
    }
    return steps;
}

// Plays as many due steps as it can in one call. The loop ends at a step not yet due, at one that
// waits, at a shortfall, at quit, or after the last step.
ScriptedSteps::Progress ScriptedSteps::playDue(UIWindow& window, double secondsSinceLaunch)
{
    while (!m_quit && m_shortfall.empty() && m_next < m_steps.size()) {
        const ScriptedStep& step = m_steps[m_next];
        // A "+2" after a step done at 10 is due at 12. For the first step m_previousDoneAt is
        // still 0, so "+2" there counts from the launch.
        const double due = step.afterPrevious ? m_previousDoneAt + step.at : step.at;
        if (secondsSinceLaunch < due)
            break;
        // What the program logs from the step's first try on (a tap's effect, or lines that came
        // while a wait ran) counts for a wait-log below it.
        if (!m_stepLogStart)
            m_stepLogStart = m_log ? m_log->lineCount() : 0;
        const Outcome outcome = play(window, step, secondsSinceLaunch);
        if (outcome == Outcome::Waiting)
            break;
        if (outcome == Outcome::Done) {
            m_previousDoneAt = secondsSinceLaunch;
            // Clears the state of the finished wait, so that the next wait starts its own time and
            // page reads. The log mark moves to where this step began: if it was first tried at 40
            // lines, a wait-log after it looks from line count 40 on.
            m_waitStartedAt = m_pageCheckedAt = -1;
            m_pageReads.reset();
            m_logMark = *m_stepLogStart;
            m_stepLogStart.reset();
            ++m_next;
        }
    }
    // The order decides the answer: a quit as the last step also makes finished() true, but is
    // reported as Quit, and "steps done" is then not logged.
    if (!m_shortfall.empty())
        return Progress::FellShort;
    if (m_quit)
        return Progress::Quit;
    if (!finished())
        return Progress::Playing;
    if (!m_toldDone) {
        m_toldDone = true;
        Log::write("steps done");
    }
    return Progress::Finished;
}

void ScriptedSteps::runEnded(double secondsSinceLaunch)
{
    // An earlier shortfall is kept, as it names the real cause. Past this check m_next is below
    // the step count, so the access below is within range.
    if (m_quit || !m_shortfall.empty() || finished())
        return;
    std::ostringstream why;
    why << "the run ended after " << std::lround(secondsSinceLaunch) << " s, before it was done";
    fallShort(m_steps[m_next], why.str());
}

void ScriptedSteps::fallShort(const ScriptedStep& step, const std::string& why)
{
    m_shortfall = "step " + std::to_string(m_next + 1) + " (line " + std::to_string(step.line) +
                  ") fell short: " + why;
    Log::write(m_shortfall);
}

// The caller sets m_waitStartedAt before calling. The condition is looked at before the clock, so
// a text that shows in a late turn still counts. With a limit of 5 s from 10, a turn at 14.9 waits
// on and one at 15 falls short.
ScriptedSteps::Outcome ScriptedSteps::waitFor(bool shown, const ScriptedStep& step, double now,
                                              const std::string& what)
{
    if (shown)
        return Outcome::Done;
    if (now - m_waitStartedAt < step.timeout)
        return Outcome::Waiting;
    std::ostringstream why;
    why << what << " \"" << step.text << "\" within " << step.timeout << " s";
    fallShort(step, why.str());
    return Outcome::FellShort;
}

bool ScriptedSteps::loggedSinceMark(const std::string& text) const
{
    return m_log->contains(text, m_logMark);
}

// Tries the step once and never blocks: a step that needs time answers Waiting and is called again
// with the same step on a later turn.
ScriptedSteps::Outcome ScriptedSteps::play(UIWindow& window, const ScriptedStep& step, double now)
{
    using Action = ScriptedStep::Action;
    switch (step.action) {
    case Action::Tap:
        uitest::tapAt(window, step.from);
        return Outcome::Done;
    case Action::Drag:
        if (step.duration > 0)
            return dragSlowly(window, step, now);
        uitest::drag(window, step.from, step.to);
        return Outcome::Done;
    case Action::TapText:
        return tapText(window, step);
    case Action::Type:
        // Neither this nor write, key or tap-text waits for its target; a screen still on its way
        // needs a wait step before it.
        if (auto field = shownTextField(window, step.index)) {
            uitest::type(*field, step.text);
            return Outcome::Done;
        }
        fallShort(step, "no text field " + std::to_string(step.index) + " is shown");
        return Outcome::FellShort;
    case Action::Write:
    case Action::Key: {
        const bool typed = step.action == Action::Write ? typeIntoFirstResponder(step.text)
                                                        : pressEditingKey(step.key);
        if (typed)
            return Outcome::Done;
        fallShort(step, "no text input has the keyboard");
        return Outcome::FellShort;
    }
    case Action::Wait:
        if (m_waitStartedAt < 0)
            m_waitStartedAt = now;
        return waitFor(topmostShowing(window, step.text) != nullptr, step, now, "nothing showed");
    case Action::WaitReach: {
        if (m_waitStartedAt < 0)
            m_waitStartedAt = now;
        const Outcome outcome =
            waitFor(reachableShowing(window, step.text) != nullptr, step, now, "nothing within reach showed");
        // The shortfall only says that nothing was within reach. When the text does show, this
        // adds what lies over it.
        if (outcome == Outcome::FellShort)
            if (auto shown = topmostShowing(window, step.text))
                Log::write("a tap on \"" + step.text + "\" would reach " + whatATapReaches(window, *shown));
        return outcome;
    }
    case Action::WaitPage: {
        // The first try sets up the reads, and later turns go on with the same ones until playDue
        // clears them.
        if (m_waitStartedAt < 0) {
            m_waitStartedAt = now;
            m_pageReads.emplace(step.text);
        }
        // Reading a page's text is a round trip to its process: twenty times a second keeps the
        // wait's end close enough to the page's change to time it.
        constexpr double kPageCheckEvery = 0.05;
        // The first try reads at once, as m_pageCheckedAt is -1. After a read at 10.00, a turn at
        // 10.03 only looks at found(), and one at 10.06 reads again.
        if (m_pageCheckedAt < 0 || now - m_pageCheckedAt >= kPageCheckEvery) {
            m_pageCheckedAt = now;
            m_pageReads->read(window);
        }
        return waitFor(m_pageReads->found(), step, now, "no page showed");
    }
    case Action::WaitLog:
        if (m_waitStartedAt < 0)
            m_waitStartedAt = now;
        return waitFor(loggedSinceMark(step.text), step, now, "nothing logged");
    case Action::Quit:
        m_quit = true;
        return Outcome::Done;
    }
    return Outcome::Done;
}

ScriptedSteps::Outcome ScriptedSteps::tapText(UIWindow& window, const ScriptedStep& step)
{
    // Looks for a reachable view first, so that a covered view on top does not fail the step while
    // a lower one can be tapped.
    if (auto view = reachableShowing(window, step.text)) {
        uitest::tap(*view);
        return Outcome::Done;
    }
    auto covered = topmostShowing(window, step.text);
    if (!covered) {
        fallShort(step, "nothing shows \"" + step.text + "\"");
        return Outcome::FellShort;
    }
    fallShort(step, "\"" + step.text + "\" is covered: a tap on it would reach " + whatATapReaches(window, *covered));
    return Outcome::FellShort;
}

// Takes at least three turns: finger down, arrival, lift. Each Waiting ends the playDue call, so
// the window can react between the moves.
ScriptedSteps::Outcome ScriptedSteps::dragSlowly(UIWindow& window, const ScriptedStep& step, double now)
{
    if (!m_finger) {
        m_finger = std::make_shared<uitest::Finger>(window, step.from);
        m_fingerDownAt = now;
        m_fingerArrived = false;
        return Outcome::Waiting;
    }
    if (!m_fingerArrived) {
        // The place follows the clock, not the number of turns. Over 2 s from x 100 to 300, a turn
        // 0.5 s after the finger went down gives a share of 0.25 and x 150; a turn at 2.1 s is
        // capped at 1 and lands on 300.
        const double share = std::min(1.0, (now - m_fingerDownAt) / step.duration);
        m_finger->move({step.from.x + (step.to.x - step.from.x) * share, step.from.y + (step.to.y - step.from.y) * share});
        m_fingerArrived = share >= 1;
        return Outcome::Waiting;
    }
    // A turn later the finger has rested where it arrived: it lifts with no speed left.
    m_finger->move(step.to);
    m_finger->lift(step.to);
    // Without this the next slow drag would take up the old finger instead of putting down a new
    // one.
    m_finger.reset();
    return Outcome::Done;
}

} // namespace lumora

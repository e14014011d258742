#include "app/ScriptedSteps.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace lumora {
namespace {

// The rest of the line after the words read so far, without its leading spaces.
std::string restOf(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    return rest;
}

bool readStep(const std::string& line, ScriptedStep& step)
{
    std::istringstream words(line);
    std::string action;
    if (!(words >> step.at >> action) || !std::isfinite(step.at) || step.at < 0)
        return false;
    if (action == "tap") {
        step.action = ScriptedStep::Action::Tap;
        return static_cast<bool>(words >> step.from.x >> step.from.y) && restOf(words).empty();
    }
    if (action == "drag") {
        step.action = ScriptedStep::Action::Drag;
        return static_cast<bool>(words >> step.from.x >> step.from.y >> step.to.x >> step.to.y) &&
               restOf(words).empty();
    }
    if (action == "tap-text") {
        step.action = ScriptedStep::Action::TapText;
        step.text = restOf(words);
        return !step.text.empty();
    }
    if (action == "wait") {
        step.action = ScriptedStep::Action::Wait;
        return static_cast<bool>(words >> step.seconds) && std::isfinite(step.seconds) && step.seconds >= 0 &&
               restOf(words).empty();
    }
    if (action == "wait-text" || action == "wait-reach") {
        step.action = action == "wait-text" ? ScriptedStep::Action::WaitText : ScriptedStep::Action::WaitReach;
        step.text = restOf(words);
        return !step.text.empty();
    }
    if (action == "type") {
        step.action = ScriptedStep::Action::Type;
        if (!(words >> step.index) || step.index < 0)
            return false;
        step.text = restOf(words);
        return true;
    }
    return false;
}

// The topmost shown view showing the text (the last in drawing order), as a finger would see it.
std::shared_ptr<UIView> topmostShowing(UIWindow& window, const std::string& text)
{
    std::shared_ptr<UIView> found;
    for (auto& view : uitest::allViews(window))
        if (uitest::findByText(*view, text) == view && uitest::isVisible(*view))
            found = view;
    return found;
}

// A finger at the middle of the view would reach it or the control it lies in.
bool withinReach(UIWindow& window, const std::shared_ptr<UIView>& view)
{
    const CGRect bounds = view->bounds();
    const auto reached = window.hitTest(view->convertPointToWindow({bounds.midX(), bounds.midY()}), nullptr);
    return reached && (reached == view || reached->isDescendantOfView(view.get()) || view->isDescendantOfView(reached.get()));
}

std::shared_ptr<UITextField> shownTextField(UIWindow& window, int index)
{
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
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.ends_with('\r')) // a file written with CRLF line ends
            line.pop_back();
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        ScriptedStep step;
        if (!readStep(line, step))
            return "step " + std::to_string(number) + " is not understood: " + line;
        steps.m_steps.push_back(step);
    }
    std::stable_sort(steps.m_steps.begin(), steps.m_steps.end(),
                     [](const ScriptedStep& a, const ScriptedStep& b) { return a.at < b.at; });
    return steps;
}

void ScriptedSteps::playDue(UIWindow& window, double secondsSinceLaunch)
{
    while (m_next < m_steps.size() && m_steps[m_next].at <= secondsSinceLaunch) {
        const ScriptedStep& step = m_steps[m_next];
        if (step.action == ScriptedStep::Action::Wait) {
            if (!m_waitReachedAt)
                m_waitReachedAt = secondsSinceLaunch;
            if (secondsSinceLaunch < *m_waitReachedAt + step.seconds)
                return;
            m_waitReachedAt.reset();
        }
        if (step.action == ScriptedStep::Action::WaitText || step.action == ScriptedStep::Action::WaitReach) {
            auto shown = topmostShowing(window, step.text);
            if (!shown || (step.action == ScriptedStep::Action::WaitReach && !withinReach(window, shown)))
                return;
        }
        ++m_next;
        play(window, step);
    }
}

void ScriptedSteps::play(UIWindow& window, const ScriptedStep& step)
{
    switch (step.action) {
    case ScriptedStep::Action::Tap:
        uitest::tapAt(window, step.from);
        return;
    case ScriptedStep::Action::Drag:
        uitest::drag(window, step.from, step.to);
        return;
    case ScriptedStep::Action::TapText: {
        auto view = topmostShowing(window, step.text);
        if (!view) {
            Log::write("step skipped: nothing shows \"" + step.text + "\"");
            return;
        }
        uitest::tap(*view);
        return;
    }
    case ScriptedStep::Action::Wait:
        return;
    case ScriptedStep::Action::WaitText:
    case ScriptedStep::Action::WaitReach:
        Log::write("step waited for \"" + step.text + "\"");
        return;
    case ScriptedStep::Action::Type:
        if (auto field = shownTextField(window, step.index))
            uitest::type(*field, step.text);
        else
            Log::write("step skipped: no text field " + std::to_string(step.index));
        return;
    }
}

} // namespace lumora

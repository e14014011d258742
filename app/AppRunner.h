#pragma once
#include "app/AppOptions.h"
#include "app/ScriptedSteps.h"
#include "app/SettledScreenRecorder.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace lumora {

class DisplayWindow;
class UIApplicationDelegate;

// Runs an application delegate as the program does: sets up the home, the service endpoints
// and the audio output, launches the delegate with the push payload and the link of the
// options, then turns the run loop frame by frame, playing the scripted steps and either
// showing the key window on the display or writing it to PNGs whenever it settles.
class AppRunner {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit AppRunner(AppOptions options);
    ~AppRunner();

    // Whether the options run the program without a window (none asked for, or no display).
    static bool headlessFor(const AppOptions& options);

    // Everything before the launch; a text saying what failed, or nothing.
    std::optional<std::string> prepare();
    bool isHeadless() const { return m_headless; }
    std::filesystem::path logFile() const { return m_options.output / "lumora.log"; }

    // Launches the delegate at `now`; false when a window was asked for and none could open.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate, TimePoint now);
    // The exit status of a run whose scripted steps fell short (the log names the step).
    static constexpr int kStepsFellShort = 3;
    // The exit status of a launch on a home that another process of ours holds.
    static constexpr int kHomeInUse = 4;
    // Opens one of our links as if another application handed it over (on the main loop).
    static void openLink(const std::string& link);

    // One turn after the run loop has served its events: the steps due by `now`, then the
    // display or the recorder. False once the run is over: the window was closed, or the steps
    // quit or fell short.
    bool frame(TimePoint now);
    // Launches, then runs until the time of the options is up, `stop` is set, the window
    // closes or the steps end it; ends with the application's termination. Answers the exit
    // status: 0, or kStepsFellShort when a step was not done.
    int run(std::shared_ptr<UIApplicationDelegate> delegate, const std::atomic<bool>& stop);

    int screensWritten() const { return m_recorder.written(); }

private:
    double secondsSinceLaunch(TimePoint now) const;
    // Logs that no frame came for `held`, up to `now`.
    void tellHeld(std::chrono::steady_clock::duration held, TimePoint now) const;
    bool timeIsUp(TimePoint now) const;

    AppOptions m_options;
    bool m_headless = true;
    ScriptedSteps m_steps;
    SettledScreenRecorder m_recorder;
    std::unique_ptr<DisplayWindow> m_display;
    TimePoint m_launchedAt{};
};

} // namespace lumora

#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

// How the program shows the interface: in a window when a display exists, else headless.
enum class DisplayMode { Automatic, Headless, Windowed };

// The lumora program's command line.
struct AppOptions {
    std::string webRoot;              // empty: the configuration file's web root
    std::filesystem::path home;       // empty: the default app home
    std::filesystem::path photos;     // empty: "Pictures" in the home
    DisplayMode display = DisplayMode::Automatic;
    std::string openURL;              // handed over as if another application opened it
    nlohmann::json pushPayload;       // null: no push payload at launch
    double seconds = 0;               // 0: until the window closes or the process is stopped
    std::filesystem::path output = "lumora-output";
    std::filesystem::path steps;      // touches and typing to play (see ScriptedSteps)
    // An account stored before the launch, as a login on an earlier run leaves it.
    std::string rememberedName;
    std::string rememberedPassword;
    std::string statisticsHost;       // empty: the configuration file's
    std::string updateCheckHost;      // empty: the configuration file's

    // The options, or a text that says what is wrong with them.
    static std::variant<AppOptions, std::string> parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace lumora

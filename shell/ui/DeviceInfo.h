#pragma once
#include <string>
#include <string_view>

// Facts about the device that layouts and the player's pace depend on. This client runs on a
// Linux machine that shows the phone's 4-inch screen (see UIScreen), as a system of the
// seventh generation, under a model name that is not one of the old, slow ones.
class DeviceInfo {
public:
    static bool isIOS7System();
    static bool isIphone5Device();
    static bool isLowDevice();

    static constexpr const char* kSystemVersion = "7.0";
    static constexpr const char* kModelName = "Linux desktop";

    // 1 and 2: 3.5-inch phones at scale 1 and 2; 3: the 4-inch phone; 4 and 5: tablets at scale 1
    // and 2; 0: any other screen. A scale of 0 counts as 1.
    static int screenClass(bool phone, double scale, double heightInPoints);
    // The integer value of the version's first "."-separated part.
    static int majorVersion(std::string_view systemVersion);
    static bool isLowModel(std::string_view modelName);
};

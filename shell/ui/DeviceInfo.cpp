/*
 * Sorts the device by screen, system version and model name; the device's facts go through the
 * parameterised helpers below, and the first two answers are computed once and kept.
 */
#include "shell/ui/DeviceInfo.h"

#include "platform/foundation/TextNumbers.h"
#include "platform/ui/UIScreen.h"

bool DeviceInfo::isIOS7System()
{
    static const bool seventh = majorVersion(kSystemVersion) > 6;
    return seventh;
}

bool DeviceInfo::isIphone5Device()
{
    static const int screen = [] {
        const auto& main = lumora::UIScreen::mainScreen();
        return screenClass(true, main.scale(), main.bounds().size.height);
    }();
    return screen == 3;
}

bool DeviceInfo::isLowDevice()
{
    return isLowModel(kModelName);
}

int DeviceInfo::screenClass(bool phone, double scale, double heightInPoints)
{
    const double s = scale > 0 ? scale : 1;
    // Classes go by pixels: 568 points at scale 2 are 1136, class 3 on a phone.
    const double h = s * heightInPoints;
    if (phone) {
        if (s == 1 && h == 480)
            return 1;
        if (s == 2 && h == 960)
            return 2;
        if (s == 2 && h == 1136)
            return 3;
    } else {
        if (s == 1 && h == 1024)
            return 4;
        if (s == 2 && h == 2048)
            return 5;
    }
    return 0;
}

int DeviceInfo::majorVersion(std::string_view systemVersion)
{
    // "7.0" gives "7"; without a dot find returns npos and the whole text is taken.
    return lumora::intValue(systemVersion.substr(0, systemVersion.find('.')));
}

bool DeviceInfo::isLowModel(std::string_view modelName)
{
    static constexpr std::string_view kOldModels[] = {
        "iPhone 1G", "iPhone 3G", "iPhone 3GS", "iPhone 4G",
        "iPod touch 1G", "iPod touch 2G", "iPod touch 3G", "iPod touch 4G"};
    // Prefixes are enough: a name with anything after a listed model still counts as that model.
    for (std::string_view old : kOldModels)
        if (modelName.starts_with(old))
            return true;
    return false;
}

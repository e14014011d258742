#pragma once
#include <string>
#include <vector>

// The counts a gift panel's count picker offers, in the order shown.
inline const std::vector<std::string>& giftCountPresets()
{
    static const std::vector<std::string> presets = {"1",   "5",    "10",   "20",   "50",   "99",   "100",
                                                     "300", "520",  "1314", "3344", "6666", "8888", "9999"};
    return presets;
}

#pragma once
#include "platform/ui/UIColor.h"

#include <algorithm>
#include <cmath>

namespace lumora::uitest {

// Text of normal size reads when its colour and the one behind it are this far apart.
constexpr double kReadableContrast = 4.5;

// The contrast of two opaque colours, from 1 (the same) to 21 (black on white), by their
// relative luminance in the sRGB space.
inline double contrastRatio(const UIColor& a, const UIColor& b)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const UIColor& c) {
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace lumora::uitest

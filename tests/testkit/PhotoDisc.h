#pragma once
// The stand-in's star photos ("star/<w>x<h>/<id>.png") are a warm field with a light disc in the
// centre, two thirds of the shorter side across. A photo cut to its square frame keeps the disc
// round and a third of the frame from the centre each way; one squeezed into it draws an oval.
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace testkit {

inline bool isPhotoDisc(uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 225 && g > 200 && b > 170;
}

// How far the disc reaches from the centre of `box` (points of a picture of `scale` pixels a
// point), left, right and up (a label may lie over a photo's lower edge).
inline std::vector<double> discReach(const lumora::UIImage& picture, const lumora::CGRect& box, double scale)
{
    const int cx = int(box.midX() * scale), cy = int(box.midY() * scale);
    std::vector<double> reach;
    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}}) {
        int n = 0;
        for (int x = cx + dx, y = cy + dy; x >= 0 && y >= 0 && x < picture.pixelWidth() && y < picture.pixelHeight() &&
                                           isPhotoDisc(picture.pixelAt(x, y));
             x += dx, y += dy)
            ++n;
        reach.push_back(n / scale);
    }
    return reach;
}

} // namespace testkit

#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace lumora::net {

// Header names, schemes and media types compare without regard to ASCII case.
inline std::string lowercased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace lumora::net

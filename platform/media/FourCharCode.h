#pragma once
#include <cstdint>

namespace lumora {

// Results of the audio services: 0 for success, otherwise often four characters of text.
using OSStatus = int32_t;

// Four characters as one 32-bit code, the first character in the top byte.
constexpr uint32_t fourCC(const char (&c)[5])
{
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

} // namespace lumora

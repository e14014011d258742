#pragma once
#include <string>

namespace lumora {

// printf-style formatting into a text ("%d", "%0.2f", "%s" for a text's c_str()).
std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace lumora

/*
 * Builds a printf-style text in two passes, one to measure and one to write.
 */
#include "platform/foundation/TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace lumora {

std::string stringWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so the writing pass needs its own.
    va_copy(measure, args);
    int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

} // namespace lumora

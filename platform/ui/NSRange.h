#pragma once
#include <cstddef>

namespace lumora {

// A span of a text in UTF-16 units, as text input reports edits.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const NSRange&) const = default;
};

} // namespace lumora

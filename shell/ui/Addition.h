#pragma once
#include "platform/ui/UIColor.h"

#include <string_view>

namespace Addition {

// "#RRGGBB" or "0XRRGGBB" (any case, blanks around allowed) as an opaque colour; the clear
// colour for anything else.
lumora::UIColor colorWithHexString(std::string_view text);

} // namespace Addition

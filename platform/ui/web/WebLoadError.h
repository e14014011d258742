#pragma once
#include "platform/foundation/Error.h"

typedef struct _GError GError;

namespace lumora {

// The engine's load failure as a URL-loading error, its message kept as the description.
Error loadError(const GError* error);

} // namespace lumora

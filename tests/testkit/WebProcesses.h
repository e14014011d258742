#pragma once
#include "platform/ui/web/WebProcessList.h"

namespace lumora::program {

using lumora::webProcessesOf;

} // namespace lumora::program

#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

// Moves the main run loop's clock on by `s` seconds, running what falls due.
inline void advanceSeconds(double s)
{
    lumora::RunLoop::main().advance(lumora::seconds(s));
}

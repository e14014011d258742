#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/WebEngine.h"
#include "tests/platform/ui/WebLoadRecorder.h"

#include <memory>
#include <optional>

namespace lumora {

// Starts the web engine and waits for it, for a test that needs it before any view asks for it
// (pages loaded ahead): whether it started.
inline bool webEngineReady()
{
    auto started = std::make_shared<std::optional<bool>>();
    WebEngine::startSoon([started](bool answer) { *started = answer; });
    RunLoop::main().runUntil([&] { return started->has_value(); }, kPageWait);
    return *started == true;
}

} // namespace lumora

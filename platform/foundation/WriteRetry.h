#pragma once
#include <chrono>
#include <filesystem>
#include <functional>

namespace lumora {

// Files that hold what the user would lose (purchases, the login, the preferences) are never
// dropped silently when the disk refuses them: the first failure is told, by the notification
// below on the main loop, and each failed file is written again every kInterval until it
// takes. After every waiting file was written, a new failure is told again.
namespace WriteRetry {

inline constexpr const char* kStoredDataNotWrittenNotification = "LumoraStoredDataNotWritten";
// In that notification's user information: the WriteFailure (Files.h) of the failure told.
inline constexpr const char* kWriteFailureKey = "LumoraWriteFailure";
inline constexpr std::chrono::seconds kInterval{5};

// The result of a write of `file`: a failed one is kept with `again` (run on the main loop,
// true once written), in place of the one waiting for the file; a written one ends the wait.
// Called right after the write, on its thread: why it failed (lastWriteFailure) is told.
void note(const std::filesystem::path& file, bool written, std::function<bool()> again);
// The files still waiting to be written: how many, and whether `file` is one.
size_t waiting();
bool waitingFor(const std::filesystem::path& file);
// Forgets every waiting file (between tests).
void reset();

} // namespace WriteRetry
} // namespace lumora

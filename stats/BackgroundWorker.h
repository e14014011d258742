#pragma once
#include <functional>

// The agent's background work: every job on a new thread of its own, as the posts want. The
// threads are kept so that the process (or a test) can wait for the posts still under way
// instead of ending under them.
namespace BackgroundThreads {

void start(std::function<void()> job);
// Waits until every job started so far, and every job they started, has ended.
void waitUntilIdle();

} // namespace BackgroundThreads

#pragma once
#include <chrono>
#include <cstddef>
#include <functional>

// The agent's background work: one worker thread runs the jobs in the order they came, so a
// burst of records never starts a burst of threads. At most kMostWaiting jobs wait; beyond that
// the oldest waiting job is given up and its `instead` runs in its place (a post keeps its record
// in its queue). Quitting waits at most kQuitWait for the jobs.
namespace BackgroundWorker {

inline constexpr size_t kMostWaiting = 100;
inline constexpr std::chrono::milliseconds kQuitWait{1000};

void start(std::function<void()> job, std::function<void()> instead = {});
// Waits until every job started so far has ended or was given up.
void waitUntilIdle();
// The end of the process, called from its orderly end (never from a static's destructor: it
// writes the preferences): waits at most `limit` for the jobs; those still waiting then, and the
// one still running, are given up, their `instead` run on this thread. Answers whether every
// job had ended; when not, the process should end at once: the job given up while it ran still
// runs on the worker's thread (a post hands its record over so that it is kept once), and must
// not find the statics it uses destroyed under it.
bool finish(std::chrono::milliseconds limit = kQuitWait);
// How many jobs wait or run.
size_t pending();

} // namespace BackgroundWorker

/*
 * Reads how long threads have waited for a core from the schedstat files under m_root. Both
 * ofProcess and ofThread build a path there and let read parse it; when no figure comes back they
 * return through missing, which logs the first gap only. An empty result therefore means unknown,
 * not a wait of zero.
 */
#include "platform/ui/web/RunQueueWait.h"

#include "platform/foundation/Log.h"

#include <fstream>
#include <string>

namespace lumora {

RunQueueWait& RunQueueWait::forWebViews()
{
    static RunQueueWait reader;
    return reader;
}

void RunQueueWait::readFrom(std::filesystem::path procRoot)
{
    m_root = std::move(procRoot);
    m_saidMissing = false;
}

std::optional<Clock::Duration> RunQueueWait::ofProcess(pid_t process) const
{
    if (process <= 0)
        return missing("a page whose web process is not known");
    const auto tasks = m_root / std::to_string(process) / "task";
    std::error_code error;
    std::filesystem::directory_iterator threads(tasks, error);
    if (error)
        return missing(tasks.string());
    Clock::Duration sum{};
    // Tells a sum of zero that was really read from having read nothing.
    bool any = false;
    for (const auto& thread : threads) {
        // A thread that ended between the listing and the reading has nothing left to say.
        if (auto wait = read(thread.path() / "schedstat")) {
            sum += *wait;
            any = true;
        }
    }
    if (!any)
        return missing(tasks.string());
    return sum;
}

std::optional<Clock::Duration> RunQueueWait::ofThread(pid_t process, pid_t thread) const
{
    const auto schedstat = m_root / std::to_string(process) / "task" / std::to_string(thread) / "schedstat";
    // The single read decides here: there is no other thread to make up for a missing figure.
    if (auto wait = read(schedstat))
        return wait;
    return missing(schedstat.string());
}

// "on-cpu-ns wait-ns slices"; a kernel that keeps no such figures writes zeros there.
std::optional<Clock::Duration> RunQueueWait::read(const std::filesystem::path& schedstat) const
{
    std::ifstream in(schedstat);
    unsigned long long onCore = 0, waited = 0, slices = 0;
    // "5000 0 2" is a real wait of zero; "0 0 0" counts as no figure, as does a file that cannot
    // be opened or parsed.
    if (!(in >> onCore >> waited >> slices) || (onCore == 0 && slices == 0))
        return std::nullopt;
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::nanoseconds(waited));
}

std::nullopt_t RunQueueWait::missing(const std::string& where) const
{
    // The exchange sets the flag and yields its old value, so later gaps stay silent until
    // readFrom clears it.
    if (!std::exchange(m_saidMissing, true))
        Log::write("web views: no wait for a core is known for " + where + ": a page's silence counts without it");
    return std::nullopt;
}

} // namespace lumora

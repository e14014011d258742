#include "platform/foundation/RetriedPropertyList.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WriteRetry.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace lumora::RetriedPropertyList {
namespace {

// Writes and the contents they left run under one lock, so the disk sees them in order.
struct Unwritten {
    std::mutex mutex;
    std::map<std::filesystem::path, nlohmann::json> contents;
};

Unwritten& unwrittenFiles()
{
    static auto* one = new Unwritten; // never destroyed: a retry may come late
    return *one;
}

bool inCurrentHome(const std::filesystem::path& file)
{
    const auto relative = file.lexically_relative(AppFolders::home());
    return !relative.empty() && *relative.begin() != "..";
}

// On the main loop: the latest content, unless a write since took it. A file of a home no longer
// in use is left as it is.
bool writeLatest(const std::filesystem::path& file)
{
    Unwritten& u = unwrittenFiles();
    std::lock_guard lock(u.mutex);
    auto kept = u.contents.find(file);
    if (kept == u.contents.end())
        return true;
    if (inCurrentHome(file) && !PropertyList::write(file, kept->second))
        return false;
    u.contents.erase(kept);
    return true;
}

} // namespace

std::optional<nlohmann::json> unwritten(const std::filesystem::path& file)
{
    Unwritten& u = unwrittenFiles();
    std::lock_guard lock(u.mutex);
    auto kept = u.contents.find(file);
    // A content whose retry was given up (WriteRetry::reset) is no longer news.
    if (kept == u.contents.end() || !WriteRetry::waitingFor(file))
        return std::nullopt;
    return kept->second;
}

bool write(const std::filesystem::path& file, const nlohmann::json& content)
{
    Unwritten& u = unwrittenFiles();
    std::lock_guard lock(u.mutex);
    const bool written = PropertyList::write(file, content);
    if (written)
        u.contents.erase(file);
    else
        u.contents[file] = content;
    WriteRetry::note(file, written, [file] { return writeLatest(file); });
    return written;
}

} // namespace lumora::RetriedPropertyList

/*
 * Keeps the login names as one list that is read and rewritten whole. Because remember starts from
 * names, a list still waiting for the disk is carried into the next write.
 */
#include "account/LoginHistory.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RetriedPropertyList.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace LoginHistory {

std::filesystem::path path() { return lumora::AppFolders::documents() / "loginhistorylist.plist"; }

std::vector<std::string> names()
{
    std::vector<std::string> list;
    const auto file = path();
    // A waiting write is newer than the file, so it is asked for first.
    auto stored = lumora::RetriedPropertyList::unwritten(file);
    if (!stored)
        stored = lumora::PropertyList::read(file);
    if (stored && stored->is_array())
        for (const auto& entry : *stored)
            if (entry.is_string() && !entry.get<std::string>().empty())
                list.push_back(entry.get<std::string>());
    return list;
}

void remember(const std::string& userName)
{
    if (userName.empty())
        return;
    auto list = names();
    // Remembering c in a, b, c gives c, a, b; without the erase c would appear twice.
    std::erase(list, userName);
    list.insert(list.begin(), userName);
    // The names offered at the next login: a write the disk refuses is told and made again.
    lumora::RetriedPropertyList::write(path(), nlohmann::json(list));
}

} // namespace LoginHistory

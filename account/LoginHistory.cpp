#include "account/LoginHistory.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WriteRetry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace LoginHistory {

std::filesystem::path path() { return lumora::AppFolders::documents() / "loginhistorylist.plist"; }

std::vector<std::string> names()
{
    std::vector<std::string> list;
    auto stored = lumora::PropertyList::read(path());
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
    std::erase(list, userName);
    list.insert(list.begin(), userName);
    // The names offered at the next login: a write the disk refuses is told and made again.
    const auto file = path();
    const auto stored = nlohmann::json(list);
    lumora::WriteRetry::note(file, lumora::PropertyList::write(file, stored),
                             [file, stored] { return lumora::PropertyList::write(file, stored); });
}

} // namespace LoginHistory

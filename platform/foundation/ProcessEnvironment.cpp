#include "platform/foundation/ProcessEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumora::ProcessEnvironment {

namespace {

// What the process has published, never freed: a reader may still be on any of it. The strings
// each array points to are the C library's (never freed either) or those kept here.
struct Published {
    std::mutex mutex;
    std::list<std::string> entries;
    std::list<std::vector<char*>> arrays;
};

Published& published()
{
    static auto* all = new Published; // never destroyed: threads may read it until the very end
    return *all;
}

bool names(const char* entry, std::string_view name)
{
    return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

// The current environment without `name`, with `name=value` added when there is a value.
void publish(std::string_view name, const std::optional<std::string_view>& value)
{
    auto& all = published();
    std::lock_guard lock(all.mutex);
    std::vector<char*> array;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!names(*entry, name))
            array.push_back(*entry);
    }
    if (value) {
        auto& entry = all.entries.emplace_back(std::string(name) + "=" + std::string(*value));
        array.push_back(entry.data());
    }
    array.push_back(nullptr);
    char** fresh = all.arrays.emplace_back(std::move(array)).data();
    __atomic_store_n(&environ, fresh, __ATOMIC_RELEASE);
}

} // namespace

void set(std::string_view name, std::string_view value) { publish(name, value); }

void setUnlessSet(std::string_view name, std::string_view value)
{
    if (!std::getenv(std::string(name).c_str()))
        publish(name, value);
}

void unset(std::string_view name) { publish(name, std::nullopt); }

} // namespace lumora::ProcessEnvironment

#pragma once
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>

// The count of each item a reply of 仓库 lists (an item it does not list is held none of), or none
// for a reply that is no such list: an entry that can't be read would read as an item gone.
std::optional<std::map<int, int>> storageCounts(const nlohmann::json& reply);

#pragma once
#include <string>
#include <vector>

// The rich-level titles: entry i names rich level i + 1.
const std::vector<std::string>& richLevelTitles();

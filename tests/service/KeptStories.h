#pragma once
// The paid-send stories kept because they once broke, as text: each its seed (the service's and
// the client's draws), the rare orders it must reach, and its steps a line each, so that a kept
// story stays the story that broke whatever the generators of new stories become.
#include "PaidSendStory.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct KeptStory {
    uint64_t seed = 0;
    std::string broke;               // what it broke, in words
    std::vector<std::string> reaches; // of kRareOrders: replayed, it must still reach each
    std::vector<StoryStep> steps;
    int line = 0; // where it starts in its file
};

// A step as a line of the kept form ("12000 send 玫瑰×10 cancel answer=3000"), and back: nullopt
// and `error` set for a line that says no step.
std::string stepText(const StoryStep& step);
std::optional<StoryStep> stepFromText(const std::string& text, std::string& error);

// The kept form of a story: what a list of kept stories holds of it.
std::string keptText(const KeptStory& story);
// The stories of a list; `error` names the first line that says nothing it knows, and then
// nothing is returned.
std::vector<KeptStory> readKeptStories(std::istream& in, std::string& error);

#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace lumora {

// The deepest nesting of lists and dictionaries the client reads, keeps or writes: JSON from a
// peer, property lists on disk, values stored in the user defaults. Copying, printing or
// converting a value walks it recursively, so a deeper one would exhaust the stack; and one
// limit for readers and writers alike means that whatever was stored reads back.
inline constexpr int kMostNesting = 200;

// True when the brackets of a JSON text (outside its texts) never open more than `limit` levels.
// A cheap scan ahead of parsing untrusted text.
bool jsonNestingWithin(std::string_view text, int limit = kMostNesting);
// True when no path of the value goes through more than `limit` lists and dictionaries
// ([] is 1 level, a number 0). Walks without recursion, so any value may be asked.
bool jsonNestingWithin(const nlohmann::json& value, int limit = kMostNesting);

// True when a text from a peer or a file nests within kMostNesting; logs its refusal otherwise.
bool jsonNestingAcceptable(std::string_view text);
// Parses a text from a peer or a file; nothing for text that is not JSON, or that is nested
// deeper than kMostNesting (logged).
std::optional<nlohmann::json> jsonParse(std::string_view text);

} // namespace lumora

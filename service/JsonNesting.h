#pragma once
#include <string_view>

namespace lumora {

// The deepest nesting the client takes from a peer.
inline constexpr int kMostJsonNesting = 256;

// True when the brackets of a JSON text (outside its texts) never open more than `limit` levels.
// A cheap scan ahead of parsing untrusted text: copying or printing a deeper value would
// exhaust the stack.
bool jsonNestingWithin(std::string_view text, int limit);

} // namespace lumora

#pragma once
#include <string>
#include <string_view>

// Text helpers of the screens.
namespace replace {

// False for the empty text, as a search for nothing finds nothing.
bool containString(std::string_view text, std::string_view part);
// Every "</br>" becomes two blanks.
std::string replaceSpaceWithBR(std::string_view text);
std::string trimmedWhitespaceAndNewlineString(std::string_view text);

} // namespace replace

#pragma once
#include <string>
#include <string_view>

namespace lumora {

// Numbers read from texts as the phone's string type reads them: leading white space is
// skipped, then an optional sign and the longest number that follows; anything else gives 0
// ("007" -> 7, "12abc" -> 12, "abc" -> 0). Integers saturate instead of wrapping.
int intValue(std::string_view text);
long long integerValue(std::string_view text);
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// True when the first significant character (after white space, a sign and leading zeros) is
// Y, y, T, t or a digit 1-9.
bool boolValue(std::string_view text);

// A number as decimal text: integral values without ".0", others in the shortest form that
// reads back the same.
std::string decimalText(double number);
std::string decimalText(long long number);

} // namespace lumora

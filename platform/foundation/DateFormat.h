#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Dates written and read with the platform's date patterns, in the device's time zone.
// Fields: yyyy (yy: two digits), MM/M, dd/d, HH/H, mm/m, ss/s, SSS (milliseconds); text in
// single quotes and every other character stand for themselves ("yyyy年MM月").
std::string formatDate(std::chrono::system_clock::time_point date, std::string_view pattern);
// Nothing when the text does not match the pattern or names no real date and time.
std::optional<std::chrono::system_clock::time_point> parseDate(std::string_view text, std::string_view pattern);

} // namespace lumora

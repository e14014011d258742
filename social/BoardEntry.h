#pragma once
#include "platform/ui/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// What a message board shows of one entry (a board message or a photo comment): the body as
// rich-text markup, where the one user link the service may put into a text shows as the
// name in green, and the row's height.
namespace BoardEntry {

inline constexpr double kBodyWidth = 200;
// Above the body (22) and below it: the time line and the bottom line.
inline constexpr double kRowChrome = 43;

// The entry's text in the row template, its user link made a green <font>.
std::string markup(const std::string& content);
// The same with the link's tags removed (its name kept), for measuring.
std::string heightMarkup(const std::string& content);
// The row height for the entry's text.
double rowHeight(const std::string& content);

// The empty-list text of a board or photo-comment list.
std::string emptyText(bool isPhotoComment, bool isOther);

} // namespace BoardEntry

#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>

// A room's line of a paid send by the user, heard in its chat: it tells a send whose answer was
// lost that it went through (PaidSend::heardInRoom). Lines of other users are passed over.
namespace paid_send_heard {

void line(const std::string& senderId, const std::string& echo);
// The `content` of a gift line and of a seat bid line.
void gift(const nlohmann::json& content);
void seat(const nlohmann::json& content);

} // namespace paid_send_heard

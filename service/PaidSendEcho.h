#pragma once
#include <string>

// How the room shows a paid send of the user's: the same text from the screen that sends it
// (PaidSend::Request::echo) and from the room that hears it (PaidSend::heardInRoom).
namespace paid_send_echo {

inline std::string broadcast(const std::string& text) { return "broadcast\n" + text; }
inline std::string flyScreen(const std::string& text) { return "flyscreen\n" + text; }
inline std::string gift(long long giftId, long long count)
{
    return "gift\n" + std::to_string(giftId) + "\n" + std::to_string(count);
}
inline std::string seat(long long seatId, long long cost)
{
    return "seat\n" + std::to_string(seatId) + "\n" + std::to_string(cost);
}

} // namespace paid_send_echo

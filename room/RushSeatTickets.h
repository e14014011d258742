#pragma once
#include "room/RushSeatInfo.h"

#include <cstdint>
#include <string_view>

// The rules of a bid for a rush seat: tickets of 100 coins, at least as many as the holder paid
// for (one for an empty seat), entered as a positive whole number of at most seven digits.
namespace rush_seat_tickets {

inline constexpr uint32_t kCoinsPerTicket = 100;
inline constexpr size_t kTooLongFrom = 8; // characters

inline constexpr const char* kTooLongText = "您输入的数字太长啦！";
inline constexpr const char* kInvalidText = "您输入的数字不合法！";
inline constexpr const char* kTooFewText = "门票数量不足";

// The fewest tickets that take the seat.
uint32_t leastTickets(const RushSeatSlot& seat);

struct Check {
    enum Outcome { TooLong, Invalid, TooFew, Bid } outcome;
    uint32_t tickets = 0; // the number entered, for TooFew and Bid
};
// What an entry in the ticket field comes to. A sign, a blank or any other character makes the
// entry invalid, so that nothing but a positive whole number is ever sent as a bid.
Check check(std::string_view entry, uint32_t leastTickets);

// The plus button's next value: text that is no number counts as 0.
long long oneMore(std::string_view entry);

} // namespace rush_seat_tickets

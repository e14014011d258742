/*
 * Judges a ticket bid typed as text: check tests its length, then its form, then compares it with
 * a minimum such as leastTickets gives.
 */
#include "room/RushSeatTickets.h"

#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace rush_seat_tickets {

uint32_t leastTickets(const RushSeatSlot& seat)
{
    if (!seat)
        return 1;
    // Division rounds down: 250 coins give 2 tickets, and a negative cost counts as 0.
    return static_cast<uint32_t>(std::max<int32_t>(seat->cost, 0)) / kCoinsPerTicket;
}

Check check(std::string_view entry, uint32_t least)
{
    if (lumora::utf16Length(entry) >= kTooLongFrom)
        return {Check::TooLong};
    const bool digitsOnly = !entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    // Seven digits at most, so the count and its coins fit in 32 bits.
    const uint32_t tickets = digitsOnly ? static_cast<uint32_t>(lumora::integerValue(entry)) : 0;
    // Zero is refused here, even when least is 0.
    if (tickets == 0)
        return {Check::Invalid};
    if (tickets < least)
        return {Check::TooFew, tickets};
    return {Check::Bid, tickets};
}

long long oneMore(std::string_view entry) { return static_cast<long long>(lumora::intValue(entry)) + 1; }

} // namespace rush_seat_tickets

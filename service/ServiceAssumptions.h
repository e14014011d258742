#pragma once
#include <chrono>

// What the client assumes of the service, the one ground of every bound of the paid-send ledger,
// of the watch's last read, of how long a credit is out and of how long a card's order is polled.
// A different service changes these numbers alone.
namespace service_assumptions {

// A paid request is answered within this, and a service that takes a request after the client
// gave up on its answer does so within as long again of that failure.
inline constexpr std::chrono::seconds kAnswersWithin{60};
// A room shows a send's line within this of its take (its chat relays it at once).
inline constexpr std::chrono::seconds kLineShowsWithin{10};
// A card's order, once answered, is polled this long (its paying overlay counts it down).
inline constexpr std::chrono::seconds kCardPollsFor{300};
// A payment made outside the program (Alipay, UnionPay) is paid, if ever, within this of its
// opening, and credited as a send is taken after that.
inline constexpr std::chrono::minutes kOutsidePaymentPaidWithin{15};

} // namespace service_assumptions

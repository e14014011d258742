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
// The payment script's getRechargeResult answers an Alipay or UnionPay order as the service
// documents it for a card's: `status` 1 once its coins are credited, 0 before. Where it does not
// (no answer, or none with a status), OutsidePayment tells the user only that the result could not
// be confirmed, and a rise of the balance by the payment's coins as what was seen.

} // namespace service_assumptions

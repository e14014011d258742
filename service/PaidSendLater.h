#pragma once
#include "service/PaidSendUnsettled.h"

// What the client hears after a paid send's watch: the session's unsettled sends, every balance
// reading told to them while there are any, and the news of a late take (or, for a send kept
// from the last run, of no charge so far) told over whatever screen shows. Main thread only.
namespace paid_send_later {

UnsettledPaidSends& unsettled();
// Hears the balance while there are unsettled sends.
void hear();
// The send went through after all: the user is told, naming it.
void tellTaken(const UnsettledPaidSend& send);
// At launch: the sends kept from the last run; once the login fills in the record, the balance
// is read (a read of `readOwner`) for the account's kept sends.
void settleKept(const void* readOwner);
// Forgets every unsettled send and stops hearing (between tests).
void reset();

} // namespace paid_send_later

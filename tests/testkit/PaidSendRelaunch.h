#pragma once
#include "platform/foundation/UserDefaults.h"
#include "service/PaidSend.h"

namespace lumora::test {

// The program is killed now and launched again: of its paid sends only their record in the user
// defaults is left (the requests out, and any answer to them, are gone with the run), and the
// launch reads it. The user stays logged in, as a remembered login does.
inline void killAndRelaunch()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    const char* const record = "paidSendsUnsettled"; // where the ledger keeps its entries
    const auto kept = defaults.objectForKey(record);
    PaidSend::reset(); // forgets the record too, as a test's reset should
    if (kept)
        defaults.setObject(*kept, record);
    defaults.synchronize();
    PaidSend::settleKeptSends();
}

} // namespace lumora::test

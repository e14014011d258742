#pragma once
#include <chrono>

// The balance is read when the user looks at it, so that a late take of a paid send whose
// outcome the client has not seen is found, and told, while he is there to hear it: when a
// screen that shows the balance opens, after an account logs in, and every kEvery for the
// session, each only while the current account has a send or card out or not charged so far
// (an unknown one waits for its line or the user's 仍然发送). The left menu reads
// whenever it opens, so that it never shows a figure older than its opening. The reads are the
// looks' own: a screen that closes does not withdraw them. One is out at a time for an account,
// given up after PaidSend::kReadLimit. Main thread only.
class BalanceLooks {
public:
    static constexpr std::chrono::minutes kEvery{1};

    // A screen that shows the balance (我的档案, the recharge hub) opens.
    static void balanceShown();
    // The left menu opens.
    static void menuOpened();
    // At launch: hears the logins and the paid sends from now on.
    static void start();
    // Hears nothing more and drops the read out and the next (between tests).
    static void reset();
};

#pragma once
#include "platform/foundation/Clock.h"

#include <array>
#include <chrono>
#include <string>

// A phone card whose order went unanswered may have been taken all the same: its coins then
// arrive once the operator has checked the card. Until that is settled the card is out, and the
// same card is not ordered again. The balance is read a few times over a span that outlasts the
// check; the card is an entry of the paid-send ledger, which matches every reading's movement
// against everything out, so only a rise that this card alone explains is its credit. The watch
// belongs to the service, not to the page that ordered, so leaving the page ends nothing; the
// outcome is told over whatever screen the user is on, and only to the account that sent the
// card (a card out when that account logs out, or the program ends, is told when it is back).
// Main thread only.
class PhoneCardCreditWatch {
public:
    // When the balance is read, in seconds after the watch starts.
    static constexpr std::array<double, 5> kReadSeconds = {0, 10, 20, 30, 60};
    // How long one read may take before it is given up; also bounds the read before an order.
    static constexpr std::chrono::milliseconds kReadLimit{5000};
    // The customer service's QQ number, for a card whose coins are not seen.
    static constexpr const char* kServiceQQ = "800000000";
    // What an order of a card that is out is told.
    static constexpr const char* kStillConfirming = "这张充值卡的充值结果还在确认中，请勿重复提交，稍后会告诉您结果";
    static constexpr const char* kTitle = "手机卡充值";

    // Watches for the card `cardNo`, which brings `coins`. `baseline` is the balance a read that
    // left at `baselineAsOf`, before the order, found.
    static void watch(const std::string& cardNo, double coins, double baseline, lumora::Clock::TimePoint baselineAsOf);
    static bool isOut(const std::string& cardNo);
    // Ends every watch and forgets every card and send out, telling nothing (between tests).
    static void reset();
};

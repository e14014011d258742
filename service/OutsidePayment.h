#pragma once
#include "service/PaidSendLedger.h"

#include <chrono>
#include <optional>
#include <string>

// A payment made outside the program (Alipay, UnionPay). Its coins are a credit out of the
// paid-send ledger from when the payment opens until the service can no longer credit it, or the
// order's answer shows it credited: the service may credit it at any moment in that time, of any
// amount, so no reading then proves a send was not taken. Its result comes from another program
// (the Alipay client's return link, the plug-in's callback), which any program could forge: a
// claim, which never shortens the credit. With no payment of this run open it changes nothing;
// otherwise the order is asked about until it shows the coins, and only then is the user told
// they came. The rule alone: how the order is asked and what the user sees are its client's.
class OutsidePayment {
public:
    enum class Told {
        Credited,    // the order showed the coins
        NotCredited, // a result said paid, and the order showed none once the service could no longer credit it
    };
    class Client {
    public:
        virtual ~Client() = default;
        // Asks the service about the order now: its answer goes to answered() with the payment
        // and `askedAt` (now), and none where no answer came.
        virtual void ask(const std::string& order, uint64_t payment, lumora::Clock::TimePoint askedAt) = 0;
        // Calls askAgain() at `at`, in place of any call still due.
        virtual void askAgainAt(lumora::Clock::TimePoint at) = 0;
        virtual void tell(Told told, const std::string& payer) = 0;
    };
    // How often the order is asked about once a result came.
    static constexpr std::chrono::seconds kAskEvery{5};

    OutsidePayment(PaidSendLedger& ledger, Client& client);

    // The payment opened for `account`, its payer, under the service's order number `order`, for
    // `coins`. One opened over it is the one open from then; the earlier keeps its credit's bound.
    void opens(const std::string& account, const std::string& order, double coins);
    // Its result came, saying paid or not: false, and nothing changed, where no payment of this
    // run is open. Otherwise the order is asked about from now.
    bool resultCame(bool claimsPaid);
    void askAgain();
    // The order's answer to an ask: whether it shows the coins.
    void answered(uint64_t payment, lumora::Clock::TimePoint askedAt, bool credited);

private:
    lumora::Clock::TimePoint bound() const;
    void ask();

    PaidSendLedger& m_ledger;
    Client& m_client;
    struct Open {
        PaidSendLedger::Credit credit;
        std::string order;
        double coins = 0;
        bool asked = false;       // a result came: the order is asked about
        bool claimedPaid = false; // one said paid: the user waits to hear the coins came
    };
    std::optional<Open> m_open;
};

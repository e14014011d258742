#pragma once
#include "service/PaidSendLedger.h"

#include <chrono>
#include <optional>
#include <string>

// A payment made outside the program (Alipay, UnionPay). Its coins are a credit out of the
// paid-send ledger from when the payment opens until the service can no longer credit it, or the
// order's answer shows it credited: the service may credit it at any moment in that time, of any
// amount, so no reading then proves a send was not taken. Its result comes from another program
// (the Alipay client's return link, the plug-in's callback), which any program could forge or get
// wrong: a claim either way, which never shortens the credit and is told only as what that
// program reported. With no payment of this run open it changes nothing; otherwise the order is asked about
// until it shows the coins or the service can no longer credit it, and only the order's answer
// tells the user the coins came or did not (service_assumptions: what getRechargeResult answers);
// never that they did not once his balance rose by them.
// The rule alone: how the order is asked and the words the user sees are its client's.
class OutsidePayment {
public:
    struct Payment {
        std::string account; // the payer
        std::string accountName;
        std::string order;   // the service's order number
        double coins = 0;
    };
    // What the payment's own client reported.
    enum class Reported {
        PaidOrPending, // paid, or it could not tell (still processing, result unknown, network lost)
        Cancelled,
        Failed,
    };
    // What the user is told of the payment open.
    enum class Told {
        Confirming,  // a result reported it paid or pending: the order is being asked about
        Cancelled,   // its client reported it cancelled: coins that come all the same are told
        Failed,      // its client reported it failed: likewise
        RoseBy,      // a reading of the payer's balance rose by its coins, which may be this payment (where
                     // the order is asked about, once its next answer shows none)
        Credited,    // the order showed the coins
        NotCredited, // told Confirming; the order answered none once the service could no longer credit it
        Unconfirmed, // told Confirming; the last ask brought no answer with the order's status
        RoseByUnconfirmed, // told Confirming and a rise of its coins was seen: once the service could no
                           // longer credit it, the order had not shown them. Never that it failed:
                           // the rise may be the payment, credited without its order telling
    };
    // The order's answer to an ask.
    enum class Answer { Credited, NotCredited, NoStatus /* lost, unreadable, or without a status */ };
    class Client {
    public:
        virtual ~Client() = default;
        // Asks the service about the order now: its answer goes to answered() with the payment and
        // `askedAt` (now), NoStatus where none came.
        virtual void ask(const std::string& order, uint64_t payment, lumora::Clock::TimePoint askedAt) = 0;
        // Calls askAgain() at `at`, in place of any call still due.
        virtual void askAgainAt(lumora::Clock::TimePoint at) = 0;
        virtual void tell(Told told, const Payment& payment) = 0;
    };
    // How often the order is asked about once a result came.
    static constexpr std::chrono::seconds kAskEvery{5};

    OutsidePayment(PaidSendLedger& ledger, Client& client);

    // The payment opened for its payer; `balance`: the payer's balance as last read, where known.
    // One opened over it is the one open from then; the earlier keeps its credit's bound.
    void opens(Payment payment, std::optional<double> balance);
    // Its result came: nothing changes where no payment of this run is open. Otherwise the order
    // is asked about from now, and the user told what the result reported unless the result
    // before reported the same, or it reports the payment not paid once its coins' rise was seen.
    void resultCame(Reported reported);
    // A reading of `account`'s balance whose request left at `leftAt`. One that left after the
    // bound says nothing of the payment, as an ask would not be made then: the service could no
    // longer credit it.
    void balanceRead(const std::string& account, double coins, lumora::Clock::TimePoint leftAt);
    void askAgain();
    void answered(uint64_t payment, lumora::Clock::TimePoint askedAt, Answer answer);

private:
    // A rise of the payer's balance by the payment's coins: seen, and told.
    enum class Rise { None, Seen, Told };

    lumora::Clock::TimePoint bound() const;
    void ask();
    void tellRise();

    PaidSendLedger& m_ledger;
    Client& m_client;
    struct Open {
        PaidSendLedger::Credit credit;
        Payment payment;
        std::optional<double> balance; // the payer's, as last read
        bool asked = false;            // a result came: the order is asked about
        std::optional<Told> reported;  // what the last result told
        bool confirming = false;       // the user was told Confirming: he waits for the order's word
        Rise rise = Rise::None;
    };
    std::optional<Open> m_open;
};

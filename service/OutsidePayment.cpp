#include "service/OutsidePayment.h"

#include "platform/foundation/Log.h"

#include <utility>

using namespace lumora;

OutsidePayment::OutsidePayment(PaidSendLedger& ledger, Client& client)
    : m_ledger(ledger)
    , m_client(client)
{
}

Clock::TimePoint OutsidePayment::bound() const { return m_open->credit.leftAt + PaidSendLedger::kOutsidePaymentMayCreditFor; }

void OutsidePayment::opens(Payment payment, std::optional<double> balance)
{
    if (payment.account.empty())
        return;
    Open open;
    open.credit = m_ledger.creditLeaves(payment.account, PaidSendLedger::kOutsidePaymentMayCreditFor);
    open.payment = std::move(payment);
    open.balance = balance;
    m_open = std::move(open);
}

void OutsidePayment::resultCame(Reported reported)
{
    if (!m_open || Clock::now() >= bound())
        return Log::write("a payment's result came with no payment of ours open: nothing changes");
    const Told told = reported == Reported::PaidOrPending ? Told::Confirming
                      : reported == Reported::Cancelled   ? Told::Cancelled
                                                          : Told::Failed;
    if (!m_open->asked) {
        m_open->asked = true;
        ask();
    }
    if (m_open->reported == told)
        return; // told already: a link handed over again
    m_open->reported = told;
    m_open->confirming = m_open->confirming || told == Told::Confirming;
    if (told != Told::Confirming && m_open->rise != Rise::None)
        return; // its coins' rise was seen: a word that it was not paid would tell it failed
    m_client.tell(told, m_open->payment);
}

// A rise by exactly its coins may be this payment, or anything else of that size: told as seen,
// where the order is asked about once its next answer does not show the coins.
void OutsidePayment::balanceRead(const std::string& account, double coins, Clock::TimePoint leftAt)
{
    if (!m_open || m_open->payment.account != account || leftAt > bound())
        return;
    const std::optional<double> before = std::exchange(m_open->balance, coins);
    if (before && m_open->rise == Rise::None && PaidSendLedger::sameCoins(coins - *before, m_open->payment.coins)) {
        m_open->rise = Rise::Seen;
        if (!m_open->asked)
            tellRise();
    }
}

void OutsidePayment::tellRise()
{
    m_open->rise = Rise::Told;
    m_client.tell(Told::RoseBy, m_open->payment);
}

void OutsidePayment::askAgain()
{
    if (m_open && m_open->asked)
        ask();
}

void OutsidePayment::ask()
{
    const Clock::TimePoint now = Clock::now();
    m_client.ask(m_open->payment.order, m_open->credit.id, now);
    // Asked again until an ask leaves once the service can no longer credit it.
    if (now < bound())
        m_client.askAgainAt(std::min<Clock::TimePoint>(now + kAskEvery, bound()));
}

void OutsidePayment::answered(uint64_t payment, Clock::TimePoint askedAt, Answer answer)
{
    if (!m_open || m_open->credit.id != payment)
        return; // it ended meanwhile, or gave way to another
    const Open open = *m_open;
    if (answer == Answer::Credited) {
        m_open.reset();
        m_ledger.credited(open.credit, open.payment.coins); // to the payer, whoever is logged in
        return m_client.tell(Told::Credited, open.payment);
    }
    // The service can no longer credit it: an answer to an ask from then on is the last word. Only
    // the order's status says it was not credited, and only where its coins' rise was not seen;
    // otherwise, that it could not be confirmed, with the rise where one was seen.
    const bool last = askedAt >= bound();
    if (last && open.confirming) {
        m_open.reset();
        return m_client.tell(open.rise != Rise::None        ? Told::RoseByUnconfirmed
                             : answer == Answer::NotCredited ? Told::NotCredited
                                                             : Told::Unconfirmed,
                             open.payment);
    }
    if (open.rise == Rise::Seen)
        tellRise();
    if (last)
        m_open.reset();
}

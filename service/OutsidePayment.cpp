#include "service/OutsidePayment.h"

#include "platform/foundation/Log.h"

using namespace lumora;

OutsidePayment::OutsidePayment(PaidSendLedger& ledger, Client& client)
    : m_ledger(ledger)
    , m_client(client)
{
}

Clock::TimePoint OutsidePayment::bound() const { return m_open->credit.leftAt + PaidSendLedger::kOutsidePaymentMayCreditFor; }

void OutsidePayment::opens(const std::string& account, const std::string& order, double coins)
{
    if (!account.empty())
        m_open = Open{m_ledger.creditLeaves(account, PaidSendLedger::kOutsidePaymentMayCreditFor), order, coins};
}

bool OutsidePayment::resultCame(bool claimsPaid)
{
    if (!m_open || Clock::now() >= bound()) {
        Log::write("a payment's result came with no payment of ours open: nothing changes");
        return false;
    }
    m_open->claimedPaid = m_open->claimedPaid || claimsPaid;
    if (!m_open->asked) {
        m_open->asked = true;
        ask();
    }
    return true;
}

void OutsidePayment::askAgain()
{
    if (m_open && m_open->asked)
        ask();
}

void OutsidePayment::ask()
{
    const Clock::TimePoint now = Clock::now();
    m_client.ask(m_open->order, m_open->credit.id, now);
    // Asked again until an ask leaves once the service can no longer credit it.
    if (now < bound())
        m_client.askAgainAt(std::min<Clock::TimePoint>(now + kAskEvery, bound()));
}

void OutsidePayment::answered(uint64_t payment, Clock::TimePoint askedAt, bool credited)
{
    if (!m_open || m_open->credit.id != payment)
        return; // it ended meanwhile, or gave way to another
    const Open open = *m_open;
    if (credited) {
        m_open.reset();
        m_ledger.credited(open.credit, open.coins); // to the payer, whoever is logged in
        return m_client.tell(Told::Credited, open.credit.account);
    }
    // The service can no longer credit it: an answer to an ask from then on is the last word.
    if (askedAt >= bound()) {
        m_open.reset();
        if (open.claimedPaid)
            m_client.tell(Told::NotCredited, open.credit.account);
    }
}

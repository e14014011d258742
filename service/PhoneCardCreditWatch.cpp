/*
 * Follows a phone card order until its coins are seen or the last timed balance read ends, then
 * tells the user which. The card is entered in the ledger and given a watch, which schedules reads
 * of the user info; readings arrive through the evidence module, and the entry's state in the
 * ledger decides whether the card was credited. The map of watches keeps each one alive, so
 * erasing a card there is how its watch ends, and callbacks hold weak pointers that find nothing
 * afterwards.
 */
#include "service/PhoneCardCreditWatch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/PaidSendEvidence.h"
#include "service/PaidSendNews.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <map>
#include <memory>

using namespace lumora;

namespace {

namespace evidence = paid_send_evidence;

class CardWatch : public std::enable_shared_from_this<CardWatch> {
public:
    CardWatch(std::string cardNo, uint64_t entry)
        : m_cardNo(std::move(cardNo))
        , m_userId(UserInfo::sharedInstance().userId)
        , m_entry(entry)
    {
    }
    // Everything registered under this object's address is withdrawn here, so no timer, request or
    // listener outlives it.
    ~CardWatch()
    {
        evidence::stopWatching(this);
        RunLoop::main().cancelPerforms(this);
        AppHttpRequest::cancelAppHttpRequestWithMethod(this, "POST", kServicePath);
        withdrawUserInfoReads(this);
    }
    CardWatch(const CardWatch&) = delete;
    CardWatch& operator=(const CardWatch&) = delete;

    void start()
    {
        // shared_from_this needs a shared_ptr that already owns the object, so this cannot be done
        // in the constructor.
        std::weak_ptr<CardWatch> weak = shared_from_this();
        evidence::watch(this, [weak](const std::optional<evidence::Reading>& reading) {
            if (auto watch = weak.lock())
                watch->looked(reading);
        });
        for (size_t i = 0; i < PhoneCardCreditWatch::kReadSeconds.size(); ++i)
            RunLoop::main().performAfter(
                seconds(PhoneCardCreditWatch::kReadSeconds[i]), this, "read", [weak, i] { read(weak, i); },
                RunLoopMode::Common);
    }

private:
    static void read(const std::weak_ptr<CardWatch>& weak, size_t index)
    {
        auto watch = weak.lock();
        if (!watch)
            return;
        auto ended = [weak, index] {
            if (auto watch = weak.lock())
                watch->readEnded(index);
        };
        // The same callback serves both outcomes, so a last read that fails still ends the watch.
        refreshUserInfo(watch.get(), ended, ended, PhoneCardCreditWatch::kReadLimit);
    }

    void looked(const std::optional<evidence::Reading>& reading)
    {
        if (UserInfo::sharedInstance().userId != m_userId)
            return end(); // told when its account is back
        const auto* entry = evidence::ledger().find(m_entry);
        // A missing reading settles nothing even when the entry is taken, as the message needs a
        // balance to show.
        if (entry && entry->state == PaidSendLedger::State::OutTaken && reading)
            settle(reading->coins);
    }

    void readEnded(size_t index)
    {
        // Earlier reads only supply readings. If one of them settled the card, the watch is gone
        // and the weak pointer keeps this from running a second time.
        if (index + 1 == PhoneCardCreditWatch::kReadSeconds.size())
            settle(std::nullopt);
    }

    // Ends the watch (and this with it), leaving the card to the ledger.
    void end();
    // Tells the user what became of the card, then ends the watch.
    void settle(std::optional<double> creditedBalance);

    std::string m_cardNo;
    std::string m_userId;
    uint64_t m_entry;
};

std::map<std::string, std::shared_ptr<CardWatch>>& watches()
{
    static std::map<std::string, std::shared_ptr<CardWatch>> cards;
    return cards;
}

void tell(const std::string& message)
{
    std::make_shared<UIAlertView>(PhoneCardCreditWatch::kTitle, message, std::weak_ptr<UIAlertViewDelegate>(), "确定")
        ->show();
}

void CardWatch::end()
{
    // Only an entry still out is set aside; one already decided keeps its state.
    if (auto* entry = evidence::ledger().find(m_entry); entry && PaidSendLedger::info(entry->state).out)
        evidence::ledger().setAside(m_entry);
    watches().erase(m_cardNo); // this is gone from here on
}

void CardWatch::settle(std::optional<double> creditedBalance)
{
    // Copied before the erase, after which no member may be touched, since the map's reference may
    // be the last.
    const std::string cardNo = m_cardNo;
    const uint64_t id = m_entry;
    const auto* entry = evidence::ledger().find(id);
    const double coins = entry ? entry->amount : 0;
    watches().erase(cardNo); // this is gone from here on
    if (creditedBalance) {
        evidence::ledger().watched(id, PaidSendLedger::Told::Taken);
        return tell(paid_send_news::cardCredited(cardNo, coins, *creditedBalance));
    }
    // Not seen: the card may be ordered again, and the user asks the service about this one.
    evidence::ledger().withdraw(id);
    tell(paid_send_news::cardNotSeen(cardNo, UserInfo::sharedInstance().coin));
}

} // namespace

void PhoneCardCreditWatch::watch(const std::string& cardNo, double coins, double baseline,
                                 Clock::TimePoint baselineAsOf)
{
    PaidSendLedger::Entry entry;
    entry.account = UserInfo::sharedInstance().userId;
    entry.what = cardNo;
    // Positive, as a card adds coins; sends are entered with the coins they cost as a negative
    // amount.
    entry.amount = coins;
    entry.card = true;
    entry.since = Clock::now();
    evidence::hear();
    const auto added = evidence::ledger().add(std::move(entry), baseline, baselineAsOf);
    auto watch = std::make_shared<CardWatch>(cardNo, added.id);
    // Another watch of the same card number is replaced, and dropped without telling the user
    // anything.
    watches()[cardNo] = watch;
    watch->start();
}

bool PhoneCardCreditWatch::isOut(const std::string& cardNo) { return evidence::ledger().cardOut(cardNo) != nullptr; }

void PhoneCardCreditWatch::reset()
{
    // The watches go first, so that their destructors leave the evidence module before it is
    // reset. Clearing the map bypasses `settle` and `end`, so no alert is shown.
    watches().clear();
    evidence::reset();
}

#include "service/PaidSendEvidence.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LuckyBox.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSend.h"
#include "service/PaidSendName.h"
#include "service/PaidSendNews.h"
#include "service/StorageCounts.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

using namespace lumora;

namespace paid_send_evidence {
namespace {

// What hears the balance for the ledger.
const char kOwnerTag = 0;
const void* const kOwner = &kOwnerTag;

uint64_t g_newsTold = 0;
// The alert news was last told in, and what it says: while it is on screen, later news joins it
// rather than stacking another over it with the same words.
std::weak_ptr<UIAlertView> g_alert;
paid_send_news::Told g_alertSays;

std::map<const void*, Watcher>& watchers()
{
    static std::map<const void*, Watcher> all;
    return all;
}

// A lucky box's send whose box news, not its screen, opens: as the screen opens one it saw taken.
// News is told to the account logged in, whose box it is.
void openLuckyBoxes(const std::vector<PaidSendLedger::News>& news)
{
    for (const auto& e : luckyBoxesToOpen(news))
        openLuckyBox(kOwner, e.luckyBox->empty() ? std::nullopt : e.luckyBox);
}

// The alert of earlier news, while it is up.
std::shared_ptr<UIAlertView> newsOnScreen()
{
    const auto onScreen = UIAlertView::visibleAlerts();
    auto alert = g_alert.lock();
    return alert && std::find(onScreen.begin(), onScreen.end(), alert) != onScreen.end() ? alert : nullptr;
}

// Over whatever screen shows: in the alert of earlier news while it is up.
void show(const paid_send_news::Told& words)
{
    if (auto alert = newsOnScreen()) {
        g_alertSays = paid_send_news::joined(g_alertSays, words);
        alert->setTitle(g_alertSays.title);
        alert->setMessage(g_alertSays.message);
        alert->setNeedsLayout();
        return;
    }
    auto alert = std::make_shared<UIAlertView>(words.title, words.message, std::weak_ptr<UIAlertViewDelegate>(), "确定");
    g_alert = alert;
    g_alertSays = words;
    alert->show();
}

// The alert of earlier news says what is known now: a line that names sends any of which may be
// the one gives way once each is settled, however that was learnt (one that ended unknown never
// is, and keeps it); with nothing left, it goes.
void sayWhatIsKnown()
{
    auto alert = newsOnScreen();
    if (!alert)
        return;
    auto says = paid_send_news::withoutSettled(g_alertSays, [](uint64_t id) { return ledger().settled(id); });
    if (says.message == g_alertSays.message)
        return;
    g_alertSays = std::move(says);
    if (g_alertSays.message.empty())
        return alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
    alert->setTitle(g_alertSays.title);
    alert->setMessage(g_alertSays.message);
    alert->setNeedsLayout();
}

bool tellsOfStorage(const std::vector<PaidSendLedger::News>& news)
{
    return std::any_of(news.begin(), news.end(), [](const PaidSendLedger::News& n) {
        return std::any_of(n.entries.begin(), n.entries.end(),
                           [](const PaidSendLedger::Entry& e) { return !e.card && paidSendIsFree(-e.amount); });
    });
}

// The news is on screen before the watches look: a question a watch's send asks gives way to it.
void told(const std::vector<PaidSendLedger::News>& news, const std::optional<Reading>& reading)
{
    const auto words = paid_send_news::told(news);
    if (!words.message.empty()) {
        ++g_newsTold;
        show(words);
    }
    if (tellsOfStorage(news))
        NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_STORAGE_HEARD);
    // Copied: a watch may end, or another start, as it looks.
    const auto looking = watchers();
    for (const auto& [owner, watcher] : looking)
        if (watchers().count(owner))
            watcher(reading);
    openLuckyBoxes(news);
    // The evidence, or a watch, may have settled a send out, which tells no news.
    sayWhatIsKnown();
}

void reading(double coins, Clock::TimePoint asOf)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin)
        return;
    // Heard as its answer comes.
    told(ledger().reading(user.userId, coins, asOf, Clock::now()), Reading{coins, asOf});
    // A send from 仓库 whose news its account waits for is told by a reading of 仓库, not this.
    if (ledger().weighsStorage(user.userId))
        readStorage();
}

} // namespace

PaidSendLedger& ledger()
{
    static PaidSendLedger all;
    return all;
}

void hear() { BalanceReadings::listen(kOwner, reading); }

void watch(const void* owner, Watcher watcher) { watchers()[owner] = std::move(watcher); }

void stopWatching(const void* owner) { watchers().erase(owner); }

namespace {

// News of takes the balance shown does not hold yet: it is read again.
void toldOfTakes(const std::vector<PaidSendLedger::News>& news)
{
    if (std::any_of(news.begin(), news.end(), [](const auto& n) { return n.kind == PaidSendLedger::News::Taken; }))
        refreshBalanceAfterChange();
    told(news, std::nullopt);
}

} // namespace

void line(const void* room, const std::string& echo)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (user.isLogin)
        toldOfTakes(ledger().line(user.userId, room, echo));
}

void answered(uint64_t entry, bool taken)
{
    ledger().answered(entry, taken);
    const UserInfo& user = UserInfo::sharedInstance();
    if (user.isLogin)
        toldOfTakes(ledger().owedTo(user.userId));
}

void roomLeft(const void* room)
{
    ledger().roomLeft(room);
    told({}, std::nullopt);
}

PaidSendLedger::Credit creditLeaves(const std::string& account, Clock::Duration mayCreditFor)
{
    return ledger().creditLeaves(account, mayCreditFor);
}

void credited(const PaidSendLedger::Credit& credit, double coins)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (coins > 0 && user.isLogin && user.userId == credit.account)
        BalanceReadings::changeKnown(); // the cached balance is behind until read again
    ledger().credited(credit, coins);
}

void storage(const std::map<int, int>& counts, Clock::TimePoint leftAt)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (user.isLogin)
        told(ledger().storageReading(user.userId, counts, leftAt, Clock::now()), Reading{0, leftAt, true});
}

void readStorage(std::function<void(bool heard)> done)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin) {
        if (done)
            done(false);
        return;
    }
    const Clock::TimePoint leftAt = Clock::now();
    AppHttpRequest::httpPostRequestWithBlock(
        kOwner, "", HttpRequestMethod::packageGetStorageByUserId(),
        [account = user.userId, leftAt, done = std::move(done)](const std::optional<std::string>& text,
                                                                const std::optional<Error>&) {
            auto reply = text ? jsonParse(*text) : std::nullopt;
            const auto counts = reply ? storageCounts(*reply) : std::nullopt;
            // Another account's 仓库 tells nothing of the one logged in now.
            const bool heard =
                counts && UserInfo::sharedInstance().isLogin && UserInfo::sharedInstance().userId == account;
            if (heard)
                storage(*counts, leftAt);
            if (done)
                done(heard);
        });
}

uint64_t newsTold() { return g_newsTold; }

void sendEnded() { sayWhatIsKnown(); }

void heldBack(const std::string& line)
{
    // Under the title of the news it follows, or alone under its own.
    show({newsOnScreen() ? "" : paid_send_news::kHeldBackTitle, line});
}

void settleKept()
{
    ledger().load();
    hear();
}

void reset()
{
    LumoraAppHttpClient::sharedClient().cancel(kOwner);
    ledger().clear();
    watchers().clear();
    BalanceReadings::stopListening(kOwner);
}

} // namespace paid_send_evidence

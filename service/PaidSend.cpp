#include "service/PaidSend.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/net/ErrorTexts.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceReadings.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSendEvidence.h"
#include "service/PaidSendName.h"
#include "service/PaidSendWatch.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <vector>

using namespace lumora;

namespace {

using Update = PaidSend::Update;
namespace evidence = paid_send_evidence;

// Asks whether a send should go: after one whose outcome is unknown, or when it can't be kept.
class SendAnyway : public UIAlertViewDelegate {
public:
    explicit SendAnyway(std::function<void()> send) : m_send(std::move(send)) {}
    void alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex) override;

private:
    std::function<void()> m_send;
};

// The send that is out, from the moment a screen asks for it until it is settled.
struct Out {
    uint64_t generation;
    PaidSend::Request request;
    PaidSend::Listener listener;
    std::string account;
    Clock::TimePoint sentAt;
    std::optional<uint64_t> entry; // its entry in the ledger, from just before it leaves
    bool left = false;             // its request is on its way, or answered
    std::optional<Error> failure;
    std::optional<PaidSendWatch> watch;
    std::optional<double> shownCoins; // the balance the last Confirming showed
    uint64_t newsBefore = 0;          // the news told when it was asked for (evidence::newsTold)
};

struct State {
    std::optional<Out> out;
    uint64_t generation = 0;
    const void* listeningRoom = nullptr; // the room entered, which shows the user's paid lines
    std::shared_ptr<SendAnyway> asking;
    bool askingUnkept = false; // the question is whether to send what can't be kept
};

State& state()
{
    static State s;
    return s;
}

// Every request of the owner is its own, so that no screen that closes cancels one.
const char kOwnerTag = 0;
const void* const kOwner = &kOwnerTag;
const std::string& account() { return UserInfo::sharedInstance().userId; }

std::string nameOf(const PaidSend::Request& request) { return paidSendName(request.what, request.price); }

// A change the service confirmed: the balance is stale until read again. The read is the owner's,
// so that a reset drops it.
void readAfterChange()
{
    BalanceReadings::changeKnown();
    refreshUserInfo(kOwner, {});
}

Out* current(uint64_t generation)
{
    auto& out = state().out;
    return out && out->generation == generation ? &*out : nullptr;
}

std::string coinsText(double coins) { return stringWithFormat("%0.2f", coins); }

// What the ledger keeps of the send once its story ends for the screen.
void settleEntry(const Out& out, Update::Kind kind)
{
    if (!out.entry)
        return;
    auto& ledger = evidence::ledger();
    switch (kind) {
    case Update::Answered: // the ledger heard the answer itself
        return;
    case Update::Withdrawn: // kept back at the question before it left
        return ledger.withdraw(*out.entry);
    case Update::Taken:
        return ledger.watched(*out.entry, PaidSendLedger::Told::Taken);
    case Update::NotTaken:
        return ledger.watched(*out.entry, PaidSendLedger::Told::NotCharged);
    default:
        return ledger.watched(*out.entry, PaidSendLedger::Told::Unknown);
    }
}

void finish(Update update)
{
    auto& s = state();
    settleEntry(*s.out, update.kind);
    PaidSend::Listener listener = std::move(s.out->listener);
    s.out.reset();
    evidence::stopWatching(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    NotificationCenter::defaultCenter().removeObserver(kOwner);
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    if (listener)
        listener(update);
}

Update afterLoss(Update::Kind kind, const std::string& what)
{
    const Out& out = *state().out;
    return {kind, std::nullopt, out.failure,
            nameOf(out.request) + "：" + failureWithoutAdvice(out.failure->description()) + "，" + what};
}

PaidSendLedger::State stateOf(const Out& out)
{
    const auto* entry = out.entry ? evidence::ledger().find(*out.entry) : nullptr;
    return entry ? entry->state : PaidSendLedger::State::OutUnknown;
}

void decide(uint64_t generation, bool ended)
{
    Out* out = current(generation);
    if (!out || !out->watch)
        return;
    switch (out->watch->verdict(stateOf(*out), ended)) {
    case PaidSendWatch::Verdict::Watching:
        return;
    case PaidSendWatch::Verdict::Taken:
        readAfterChange();
        return finish(afterLoss(Update::Taken, "但已发送成功"));
    case PaidSendWatch::Verdict::NotTaken:
        // The service may still take it: what a later reading or line tells is told then.
        return finish(afterLoss(Update::NotTaken, "目前未扣费"));
    case PaidSendWatch::Verdict::Unknown: {
        const auto coins = out->watch->latestCoins();
        return finish(afterLoss(Update::Unknown, coins ? "发送结果未知，当前星币余额：" + coinsText(*coins)
                                                       : "发送结果未知，请稍后在左侧菜单查看星币余额"));
    }
    }
}

// Told again whenever the balance read changes, so that the screen's watch shows it beside the words.
void tellConfirming(Out& out, double coins)
{
    if (out.shownCoins && *out.shownCoins == coins)
        return;
    out.shownCoins = coins;
    out.listener(afterLoss(Update::Confirming, PaidSend::kConfirming));
}

// After every piece of evidence the ledger took in.
void looked(uint64_t generation, const std::optional<evidence::Reading>& reading)
{
    Out* out = current(generation);
    if (!out || !out->watch)
        return;
    if (reading)
        out->watch->reading(reading->coins, reading->asOf);
    decide(generation, out->watch->lastReadIn());
    if ((out = current(generation)) && out->watch->latestCoins())
        tellConfirming(*out, *out->watch->latestCoins());
}

void watch(uint64_t generation, const Error& error)
{
    Out& out = *current(generation);
    const Clock::TimePoint failedAt = Clock::now();
    out.failure = error;
    out.watch.emplace(out.sentAt, failedAt + std::end(PaidSend::kReadTimes)[-1]);
    evidence::watch(kOwner, [generation](const std::optional<evidence::Reading>& reading) { looked(generation, reading); });
    tellConfirming(out, UserInfo::sharedInstance().coin);
    if (!current(generation))
        return;
    decide(generation, false);
    if (!current(generation))
        return; // told at once: nothing more to read
    for (const Clock::Duration after : PaidSend::kReadTimes)
        RunLoop::main().performAfter(
            after, kOwner, "read", [] { refreshUserInfo(kOwner, {}, {}, PaidSend::kReadLimit); }, RunLoopMode::Common);
    // A read that hangs holds nothing longer than its limit.
    RunLoop::main().performAfter(std::end(PaidSend::kReadTimes)[-1] + PaidSend::kReadLimit, kOwner, "end",
                                 [generation] { decide(generation, true); }, RunLoopMode::Common);
}

// Whether a send's answer leaves it unknown: lost where the service may have taken it.
bool lost(const std::optional<std::string>& text, const std::optional<Error>& error)
{
    return !text && error && PaidSend::mayHaveBeenTaken(*error);
}

// The answer to a send whose account left while its request was out is heard all the same: told
// now if its account is back, else at that account's next reading; a lost one leaves the
// readings to tell.
void answeredAway(uint64_t entry, const std::optional<std::string>& text, const std::optional<Error>& error)
{
    if (!lost(text, error))
        evidence::answered(entry, text.has_value());
}

void answered(uint64_t generation, uint64_t entry, const std::optional<std::string>& text,
              const std::optional<Error>& error)
{
    Out* out = current(generation);
    if (!out)
        return answeredAway(entry, text, error);
    if (lost(text, error))
        return watch(generation, *error);
    // A reply is the service's success; anything else never took the send.
    evidence::ledger().answered(*out->entry, text.has_value());
    if (text || (error && ServiceReply::isRefusal(*error))) {
        // Spent, or refused perhaps for want of coins: the cached balance is stale either way.
        readAfterChange();
    }
    finish({Update::Answered, text, error, {}});
}

void post(uint64_t generation)
{
    Out* out = current(generation);
    if (!out)
        return;
    out->left = true;
    AppHttpRequest::httpPostRequestWithBlock(
        kOwner, "", out->request.call,
        [generation, entry = *out->entry](const std::optional<std::string>& text, const std::optional<Error>& error) {
            answered(generation, entry, text, error);
        });
}

// Asks the user, naming the send: 取消 withdraws it, 仍然发送 runs `send`.
void ask(const std::string& title, const std::string& message, std::function<void()> send)
{
    state().asking = std::make_shared<SendAnyway>(std::move(send));
    state().askingUnkept = false;
    std::make_shared<UIAlertView>(title, message, state().asking, "取消", std::vector<std::string>{"仍然发送"})->show();
}

void leave(uint64_t generation)
{
    Out* out = current(generation);
    if (!out)
        return;
    out->sentAt = Clock::now();
    const auto& request = out->request;
    PaidSendLedger::Entry entry;
    entry.account = out->account;
    entry.what = request.what;
    entry.amount = -request.price;
    entry.echo = request.echo;
    entry.room = request.echo.empty() ? nullptr : state().listeningRoom;
    entry.since = out->sentAt;
    evidence::hear();
    // Kept before it leaves: a run that ends while it is out finds it at the next launch.
    // The balance is a reading from just before (leaveOnCurrentBalance), counted as of now: a
    // reading that left in between is passed over, and what it held shows in the next.
    const auto added = evidence::ledger().add(std::move(entry), UserInfo::sharedInstance().coin, out->sentAt);
    out->entry = added.id;
    if (added.kept)
        return post(generation);
    ask("无法保存发送记录",
        nameOf(request) + "：发送记录无法写入存储空间，如果程序在确认结果前退出，将无法告诉您是否已扣费。确定要发送吗？",
        [generation] { post(generation); });
    state().askingUnkept = true;
}

void readThenLeave(uint64_t generation);

// The reading it was to leave on is in. News told since the user asked for the send (that reading
// told of an earlier one, say) holds it back: he sees the news first, and sends again if he still
// wants to. A change known while the read was out may be missing from it: read again.
void leaveUnlessNews(uint64_t generation)
{
    Out* out = current(generation);
    if (!out)
        return;
    if (evidence::newsTold() != out->newsBefore)
        return finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
    if (!BalanceReadings::cachedIsCurrent())
        return readThenLeave(generation);
    leave(generation);
}

void readThenLeave(uint64_t generation)
{
    refreshUserInfo(
        kOwner, [generation] { leaveUnlessNews(generation); },
        [generation] {
            if (current(generation))
                finish({Update::Answered, std::nullopt,
                        Error{"lumora.paidsend",
                              1,
                              {{"description", nameOf(current(generation)->request) + "：无法读取星币余额，未发送，请稍后重试"}}},
                        {}});
        },
        PaidSend::kReadLimit);
}

// Sends on a reading whose request leaves now: one read earlier may miss a change made elsewhere
// meanwhile (another device's award), which the send's first reading would then hide.
void leaveOnCurrentBalance(uint64_t generation)
{
    current(generation)->newsBefore = evidence::newsTold();
    readThenLeave(generation);
}

void SendAnyway::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    auto& s = state();
    s.askingUnkept = false;
    if (!s.out)
        return;
    if (buttonIndex == 0)
        return finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
    m_send();
}

// The account logged out, or another logged in, while its send was out: the screen ends in
// silence. A send that left stays with its account, and so does its answer, should it come.
void accountChanged()
{
    auto& s = state();
    if (!s.out || s.out->account == account())
        return;
    if (s.out->entry) {
        auto& ledger = evidence::ledger();
        if (!s.out->left)
            ledger.withdraw(*s.out->entry);
        else
            ledger.setAside(*s.out->entry);
        s.out->entry.reset(); // the ledger's now, not the screen's
    }
    finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
}

} // namespace

bool PaidSend::send(Request request, Listener listener)
{
    auto& s = state();
    if (s.out)
        return false;
    s.out.emplace();
    s.out->generation = ++s.generation;
    s.out->account = account();
    s.out->request = std::move(request);
    s.out->listener = std::move(listener);
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    NotificationCenter::defaultCenter().addObserver(kOwner, [](const Notification&) { accountChanged(); },
                                                    LUMORA_BALANCE_ACCOUNT_CHANGE);
    const PaidSendLedger::Entry* unknown = evidence::ledger().warningOf(account());
    const uint64_t generation = s.generation;
    if (!unknown) {
        leaveOnCurrentBalance(generation);
        return true;
    }
    ask("上次发送的结果未知",
        "上次的" + paidSendName(unknown->what, -unknown->amount) + "可能已经扣费，再次发送可能被重复扣费。确定要再次发送吗？",
        [generation] {
            evidence::ledger().warned(account());
            leaveOnCurrentBalance(generation);
        });
    return true;
}

bool PaidSend::busy() { return state().out.has_value(); }

bool PaidSend::asksToSendUnkept() { return state().out && state().askingUnkept; }

std::string PaidSend::stillSettling()
{
    const auto& out = state().out;
    if (!out)
        return "正在确认上次发送的结果，请稍候";
    return "正在确认上次发送（" + paidSendWhatShown(out->request.what) + " " + stringWithFormat("%.0f", out->request.price) +
           "星币）的结果，请稍候";
}

bool PaidSend::hasUnsettled(const std::string& account) { return evidence::ledger().has(account); }

bool PaidSend::mayHaveBeenTaken(const Error& error)
{
    if (ServiceReply::isRefusal(error))
        return false;
    // These fail before a byte of the request leaves.
    const bool unsent = error.domain == kURLErrorDomain &&
                        (error.code == URLErrorCannotConnectToHost || error.code == URLErrorCannotFindHost ||
                         error.code == URLErrorNotConnectedToInternet || error.code == URLErrorBadURL ||
                         error.code == URLErrorUnsupportedURL || error.code == URLErrorCancelled);
    return !unsent;
}

void PaidSend::roomListens(const void* room) { state().listeningRoom = room; }

void PaidSend::roomStopsListening(const void* room)
{
    auto& s = state();
    if (!room)
        return;
    if (s.listeningRoom == room)
        s.listeningRoom = nullptr;
    evidence::roomLeft(room);
}

void PaidSend::heardInRoom(const std::string& echo) { evidence::line(state().listeningRoom, echo); }

uint64_t PaidSend::freeSendLeaves(const std::string& echo)
{
    return evidence::ledger().addFree(account(), echo, state().listeningRoom);
}

void PaidSend::freeSendRefused(uint64_t id) { evidence::ledger().withdraw(id); }

void PaidSend::settleKeptSends() { evidence::settleKept(); }

void PaidSend::reset()
{
    auto& s = state();
    LumoraAppHttpClient::sharedClient().cancel(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    NotificationCenter::defaultCenter().removeObserver(kOwner);
    s.out.reset();
    s.asking.reset();
    s.askingUnkept = false;
    evidence::reset();
    s.listeningRoom = nullptr;
    ++s.generation;
    BalanceReadings::reset();
}

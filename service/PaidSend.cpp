#include "service/PaidSend.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/net/ErrorTexts.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceReadings.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSendName.h"
#include "service/PaidSendLater.h"
#include "service/PaidSendWatch.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

using namespace lumora;

namespace {

using Update = PaidSend::Update;

// Asks whether a send after one whose outcome is unknown should go.
class SecondSendWarning : public UIAlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex) override;
};

// The send that is out, from the moment a screen asks for it until it is settled.
struct Out {
    uint64_t generation;
    PaidSend::Request request;
    PaidSend::Listener listener;
    std::string account;
    double baseline = 0;
    Clock::TimePoint sentAt;
    std::optional<uint64_t> unsettledId; // once it has left, its entry among the unsettled sends
    const void* room = nullptr;          // the room that shows its line, while the user is in it
    bool echoHeard = false;
    std::optional<Error> failure;
    std::optional<PaidSendWatch> watch;
    std::optional<double> shownCoins; // the balance the last Confirming showed
};

struct State {
    std::optional<Out> out;
    uint64_t generation = 0;
    const void* listeningRoom = nullptr; // the room entered, which shows the user's paid lines
    std::shared_ptr<SecondSendWarning> warning = std::make_shared<SecondSendWarning>();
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

// What becomes of the send's entry among the unsettled sends when its story ends for the screen.
void settleOut(const Out& out, Update::Kind kind, bool wentThrough)
{
    auto& unsettled = paid_send_later::unsettled();
    if (!out.unsettledId)
        return;
    if (kind == Update::NotTaken || kind == Update::Unknown) {
        unsettled.watched(*out.unsettledId, kind == Update::Unknown);
        return paid_send_later::hear();
    }
    unsettled.remove(*out.unsettledId);
    if (!wentThrough)
        return;
    unsettled.spent(out.account, out.request.price, Clock::now());
    // The room shows it later still: that line is this send's, not another's.
    if (out.room && !out.echoHeard)
        unsettled.owe(out.room, out.request.echo);
}

void finish(Update update)
{
    auto& s = state();
    settleOut(*s.out, update.kind, update.kind == Update::Taken || update.reply.has_value());
    PaidSend::Listener listener = std::move(s.out->listener);
    s.out.reset();
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    BalanceReadings::stopListening(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    if (listener)
        listener(update);
}

Update afterLoss(Update::Kind kind, const std::string& what)
{
    const Out& out = *state().out;
    return {kind, std::nullopt, out.failure,
            nameOf(out.request) + "：" + failureWithoutAdvice(out.failure->description()) + "，" + what};
}

void decide(uint64_t generation, bool ended)
{
    Out* out = current(generation);
    if (!out || !out->watch)
        return;
    switch (out->watch->verdict(ended)) {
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

void reading(uint64_t generation, double coins, Clock::TimePoint asOf)
{
    Out* out = current(generation);
    if (!out || !out->watch)
        return;
    out->watch->reading(coins, asOf);
    decide(generation, out->watch->lastReadIn());
    if ((out = current(generation)))
        tellConfirming(*out, *out->watch->latestCoins());
}

void watch(uint64_t generation, const Error& error)
{
    Out& out = *current(generation);
    const Clock::TimePoint failedAt = Clock::now();
    out.failure = error;
    out.watch.emplace(out.baseline, out.request.price, out.sentAt, failedAt + std::end(PaidSend::kReadTimes)[-1],
                      out.room != nullptr);
    if (out.echoHeard)
        out.watch->echoHeard();
    BalanceReadings::listen(
        kOwner, [generation](double coins, Clock::TimePoint asOf) { reading(generation, coins, asOf); });
    tellConfirming(out, UserInfo::sharedInstance().coin);
    if (!current(generation))
        return;
    decide(generation, false);
    for (const Clock::Duration after : PaidSend::kReadTimes)
        RunLoop::main().performAfter(
            after, kOwner, "read", [] { refreshUserInfo(kOwner, {}, {}, PaidSend::kReadLimit); }, RunLoopMode::Common);
    // A read that hangs holds nothing longer than its limit.
    RunLoop::main().performAfter(std::end(PaidSend::kReadTimes)[-1] + PaidSend::kReadLimit, kOwner, "end",
                                 [generation] { decide(generation, true); }, RunLoopMode::Common);
}

void answered(uint64_t generation, const std::optional<std::string>& text, const std::optional<Error>& error)
{
    if (!current(generation))
        return;
    if (!text && error && PaidSend::mayHaveBeenTaken(*error))
        return watch(generation, *error);
    if (text || (error && ServiceReply::isRefusal(*error))) {
        // Spent, or refused perhaps for want of coins: the cached balance is stale either way.
        readAfterChange();
    }
    finish({Update::Answered, text, error, {}});
}

void leave(uint64_t generation)
{
    Out* out = current(generation);
    if (!out)
        return;
    out->account = account();
    out->baseline = UserInfo::sharedInstance().coin;
    out->sentAt = Clock::now();
    const auto& request = out->request;
    out->room = request.echo.empty() ? nullptr : state().listeningRoom;
    // Kept before it leaves: a run that ends while it is out finds it at the next launch.
    out->unsettledId = paid_send_later::unsettled().add({0, out->account, request.what, request.price, request.echo,
                                              out->baseline, out->sentAt, out->room, true, false, false});
    AppHttpRequest::httpPostRequestWithBlock(
        kOwner, "", out->request.call,
        [generation](const std::optional<std::string>& text, const std::optional<Error>& error) {
            answered(generation, text, error);
        });
}

// Sends once the cached balance is one the service gave after every change the client knows of.
void leaveOnCurrentBalance(uint64_t generation)
{
    if (BalanceReadings::cachedIsCurrent())
        return leave(generation);
    refreshUserInfo(
        kOwner, [generation] { leave(generation); },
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

void SecondSendWarning::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    auto& s = state();
    if (!s.out)
        return;
    if (buttonIndex == 0)
        return finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
    paid_send_later::unsettled().warned(account());
    leaveOnCurrentBalance(s.out->generation);
}

} // namespace

bool PaidSend::send(Request request, Listener listener)
{
    auto& s = state();
    if (s.out)
        return false;
    s.out.emplace();
    s.out->generation = ++s.generation;
    s.out->request = std::move(request);
    s.out->listener = std::move(listener);
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    const UnsettledPaidSend* unknown = paid_send_later::unsettled().unknownOf(account());
    if (!unknown) {
        leaveOnCurrentBalance(s.generation);
        return true;
    }
    std::make_shared<UIAlertView>("上次发送的结果未知",
                                  "上次的" + paidSendName(unknown->what, unknown->price) +
                                      "可能已经扣费，再次发送可能被重复扣费。确定要再次发送吗？",
                                  s.warning, "取消", std::vector<std::string>{"仍然发送"})
        ->show();
    return true;
}

bool PaidSend::busy() { return state().out.has_value(); }

std::string PaidSend::stillSettling()
{
    const auto& out = state().out;
    if (!out)
        return "正在确认上次发送的结果，请稍候";
    return "正在确认上次发送（" + (out->request.what.empty() ? std::string("付费发送") : out->request.what) + " " +
           stringWithFormat("%.0f", out->request.price) + "星币）的结果，请稍候";
}

bool PaidSend::hasUnsettled(const std::string& account)
{
    const auto& out = state().out;
    return (out && out->account == account) || paid_send_later::unsettled().has(account);
}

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
    paid_send_later::unsettled().roomLeft(room);
    if (!s.out || s.out->room != room)
        return;
    s.out->room = nullptr;
    if (s.out->watch) {
        s.out->watch->echoNoLongerExpected();
        decide(s.out->generation, false);
    }
}

void PaidSend::heardInRoom(const std::string& echo)
{
    auto& s = state();
    const auto send = paid_send_later::unsettled().line(s.listeningRoom, echo);
    if (!send)
        return;
    if (!send->out) {
        readAfterChange();
        return paid_send_later::tellTaken(*send);
    }
    if (!s.out || s.out->unsettledId != send->id)
        return;
    s.out->echoHeard = true;
    if (s.out->watch) {
        s.out->watch->echoHeard();
        decide(s.out->generation, false);
    }
}

void PaidSend::settleKeptSends() { paid_send_later::settleKept(kOwner); }

void PaidSend::reset()
{
    auto& s = state();
    LumoraAppHttpClient::sharedClient().cancel(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    s.out.reset();
    paid_send_later::reset();
    s.listeningRoom = nullptr;
    ++s.generation;
    BalanceReadings::reset();
}

#include "service/PaidSendFlow.h"

#include "platform/foundation/TextFormat.h"
#include "platform/net/ErrorTexts.h"
#include "service/PaidSendName.h"
#include "service/ServiceReply.h"

#include <utility>

using namespace lumora;

namespace {

std::string nameOf(const PaidSendFlow::Request& request) { return paidSendName(request.what, request.price); }

std::string coinsText(double coins) { return stringWithFormat("%0.2f", coins); }

// Whether a send's answer leaves it unknown: lost where the service may have taken it.
bool lost(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    return !reply && error && PaidSendFlow::mayHaveBeenTaken(*error);
}

} // namespace

PaidSendFlow::Out* PaidSendFlow::current(uint64_t send)
{
    return m_out && m_out->number == send ? &*m_out : nullptr;
}

// What the ledger keeps of the send once its story ends for the screen.
void PaidSendFlow::settleEntry(const Out& out, Update::Kind kind)
{
    if (!out.entry)
        return;
    switch (kind) {
    case Update::Answered: // the ledger heard the answer itself
        return;
    case Update::Withdrawn: // kept back at the question before it left
        return m_ledger.withdraw(*out.entry);
    case Update::Taken:
        return m_ledger.watched(*out.entry, PaidSendLedger::Told::Taken);
    case Update::NotTaken:
        return m_ledger.watched(*out.entry, PaidSendLedger::Told::NotCharged);
    default:
        return m_ledger.watched(*out.entry, PaidSendLedger::Told::Unknown);
    }
}

void PaidSendFlow::finish(Update update)
{
    settleEntry(*m_out, update.kind);
    Listener listener = std::move(m_out->listener);
    m_out.reset();
    m_host.ended();
    if (listener)
        listener(update);
}

PaidSendFlow::Update PaidSendFlow::afterLoss(Update::Kind kind, const std::string& what) const
{
    return {kind, std::nullopt, m_out->failure,
            nameOf(m_out->request) + "：" + failureWithoutAdvice(m_out->failure->description()) + "，" + what};
}

PaidSendFlow::Update PaidSendFlow::heldBack() const
{
    return {Update::Withdrawn, std::nullopt, std::nullopt,
            nameOf(m_out->request) + "：之前发送的结果有了新消息，未发送，如仍需要请再次发送"};
}

void PaidSendFlow::decide(uint64_t send, bool ended)
{
    Out* out = current(send);
    if (!out || !out->watch)
        return;
    const auto* entry = out->entry ? m_ledger.find(*out->entry) : nullptr;
    switch (out->watch->verdict(entry ? entry->state : PaidSendLedger::State::OutUnknown, ended)) {
    case PaidSendWatch::Verdict::Watching:
        return;
    case PaidSendWatch::Verdict::Taken:
        if (!paidSendIsFree(out->request.price))
            m_host.readAfterChange();
        return finish(afterLoss(Update::Taken, "但已发送成功"));
    case PaidSendWatch::Verdict::NotTaken:
        // The service may still take it: what a later reading or line tells is told then.
        return finish(afterLoss(Update::NotTaken, "目前未扣费"));
    case PaidSendWatch::Verdict::Unknown: {
        // What shows a free send's outcome is 仓库's count, not the balance.
        const auto coins = out->watch->latestCoins();
        return finish(afterLoss(Update::Unknown, paidSendIsFree(out->request.price)
                                                     ? "发送结果未知，请稍后在仓库查看数量"
                                                 : coins ? "发送结果未知，当前星币余额：" + coinsText(*coins)
                                                         : "发送结果未知，请稍后在左侧菜单查看星币余额"));
    }
    }
}

// Told again whenever the balance read changes, so that the screen's watch shows it beside the words.
void PaidSendFlow::tellConfirming(Out& out, double coins)
{
    if (out.shownCoins && *out.shownCoins == coins)
        return;
    out.shownCoins = coins;
    out.listener(afterLoss(Update::Confirming, kConfirming));
}

void PaidSendFlow::looked(const std::optional<paid_send_evidence::Reading>& reading)
{
    // The question named none of that news: it gives way, and he sees the news first.
    if (m_out && m_out->asking != Asking::Nothing && m_host.newsTold() != m_out->newsBefore)
        return finish(heldBack());
    if (!m_out || !m_out->watch)
        return;
    const uint64_t send = m_out->number;
    // A send from 仓库 is watched by readings of 仓库, a paid one by the balance.
    const bool free = paidSendIsFree(m_out->request.price);
    if (reading && reading->ofStorage == free)
        m_out->watch->reading(reading->coins, reading->asOf);
    decide(send, m_out->watch->lastReadIn());
    if (Out* out = current(send); out && !free && out->watch->latestCoins())
        tellConfirming(*out, *out->watch->latestCoins());
}

void PaidSendFlow::watch(uint64_t send, const Error& error)
{
    Out& out = *current(send);
    const Clock::TimePoint failedAt = Clock::now();
    m_ledger.lost(*out.entry);
    out.failure = error;
    out.watch.emplace(out.sentAt, failedAt + std::end(kReadTimes)[-1]);
    tellConfirming(out, m_host.balanceShown());
    if (!current(send))
        return;
    decide(send, false);
    if (!current(send))
        return; // told at once: nothing more to read
    for (const Clock::Duration after : kReadTimes)
        m_host.startTimer(send, Timer::WatchRead, failedAt + after);
    // A read that hangs holds nothing longer than its limit.
    m_host.startTimer(send, Timer::WatchEnd, failedAt + std::end(kReadTimes)[-1] + kReadLimit);
}

void PaidSendFlow::timerDue(uint64_t send, Timer timer)
{
    if (!current(send))
        return;
    if (timer == Timer::WatchRead)
        return paidSendIsFree(m_out->request.price) ? m_host.readStorageForWatch() : m_host.readForWatch();
    decide(send, true);
}

// The answer to a send whose account left while its request was out, or whose screen closed
// meanwhile, is heard all the same: told now, wherever the user is, if its account is logged in,
// else at that account's next reading; a lost one leaves the readings to tell.
void PaidSendFlow::answered(uint64_t send, uint64_t entry, const std::optional<std::string>& reply,
                            const std::optional<Error>& error)
{
    Out* out = current(send);
    if (out && !lost(reply, error) && out->request.shown && !out->request.shown()) {
        m_ledger.setAside(*out->entry);
        out->entry.reset(); // the ledger's now, not the screen's
        finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
        out = nullptr;
    }
    if (!out) {
        if (lost(reply, error))
            m_ledger.lost(entry);
        else
            m_host.answeredAway(entry, reply.has_value());
        return;
    }
    if (lost(reply, error))
        return watch(send, *error);
    // A reply is the service's success; anything else never took the send.
    m_ledger.answered(*out->entry, reply.has_value());
    if ((reply || (error && ServiceReply::isRefusal(*error))) && !paidSendIsFree(out->request.price)) {
        // Spent, or refused perhaps for want of coins: the cached balance is stale either way. A
        // gift from 仓库 spent none.
        m_host.readAfterChange();
    }
    finish({Update::Answered, reply, error, {}});
}

void PaidSendFlow::post(uint64_t send)
{
    Out* out = current(send);
    if (!out)
        return;
    out->left = true;
    m_host.post(send, *out->entry);
}

void PaidSendFlow::ask(uint64_t send, Asking asking, Question question)
{
    current(send)->asking = asking;
    m_host.ask(send, question);
}

void PaidSendFlow::questionAnswered(uint64_t send, bool anyway)
{
    Out* out = current(send);
    if (!out || out->asking == Asking::Nothing)
        return;
    const Asking asked = std::exchange(out->asking, Asking::Nothing);
    if (!anyway)
        return finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
    // News told while the question was up named none of it: he sees the news first.
    if (m_host.newsTold() != out->newsBefore)
        return finish(heldBack());
    if (asked == Asking::Unkept)
        return post(send);
    m_ledger.warned(out->account);
    leaveOnFreshReading(send);
}

void PaidSendFlow::leave(uint64_t send)
{
    Out& out = *current(send);
    out.sentAt = Clock::now();
    const Request& request = out.request;
    PaidSendLedger::Entry entry;
    entry.account = out.account;
    entry.what = request.what;
    entry.amount = -request.price;
    entry.echo = request.echo;
    entry.luckyBox = request.luckyBox;
    entry.stock = request.stock;
    entry.room = request.echo.empty() ? nullptr : m_host.listeningRoom();
    entry.since = out.sentAt;
    m_host.hearReadings();
    // Kept before it leaves: a run that ends while it is out finds it at the next launch.
    // The balance is a reading from just before (leaveOnFreshReading), counted as of now: a
    // reading that left in between is passed over, and what it held shows in the next.
    const auto added = m_ledger.add(std::move(entry), m_host.balanceShown(), out.sentAt);
    out.entry = added.id;
    if (added.kept)
        return post(send);
    ask(send, Asking::Unkept,
        {"无法保存发送记录",
         nameOf(request) + "：发送记录无法写入存储空间，如果程序在确认结果前退出，将无法告诉您是否已扣费。确定要发送吗？",
         {}});
}

// The reading it was to leave on is in. News told since the user chose to send (that reading, or
// one answered while a question was up, told of an earlier send, say) holds it back: he sees the
// news first, and sends again if he still wants to. An earlier send that reading made unknown in silence is news too: he is asked first.
// A change known while the read was out may be missing from it: read again.
void PaidSendFlow::leavingReadIn(uint64_t send, bool upToDate)
{
    Out* out = current(send);
    if (!out)
        return;
    if (m_host.newsTold() != out->newsBefore)
        return finish(heldBack());
    if (!upToDate)
        return m_host.readToLeave(send);
    const PaidSendLedger::Entry* warning = nullptr;
    for (uint64_t id : m_ledger.warnings(out->account))
        if (!out->warnedBefore.count(id))
            warning = m_ledger.find(id);
    if (warning)
        return askAbout(send, *warning);
    leave(send);
}

void PaidSendFlow::balanceRead(uint64_t send) { leavingReadIn(send, m_host.balanceIsCurrent()); }

// A reading of 仓库 is weighed against every send of its item that may be in it: nothing known is
// missing from it.
void PaidSendFlow::storageRead(uint64_t send) { leavingReadIn(send, true); }

void PaidSendFlow::leavingReadFailed(uint64_t send, const std::string& unread)
{
    if (Out* out = current(send))
        finish({Update::Answered, std::nullopt,
                Error{"lumora.paidsend", 1, {{"description", nameOf(out->request) + "：无法读取" + unread + "，未发送，请稍后重试"}}},
                {}});
}

void PaidSendFlow::balanceReadFailed(uint64_t send) { leavingReadFailed(send, "星币余额"); }

void PaidSendFlow::storageReadFailed(uint64_t send) { leavingReadFailed(send, "仓库"); }

// Sends on a reading whose request leaves now: one read earlier may miss a change made elsewhere
// meanwhile (another device's award, or its use of the item from 仓库), which the send's first
// reading would then hide, or take for the send's own take. A send from 仓库 leaves on a reading of
// 仓库, as a priced one on the balance. What is left unseen either way, another device spending
// exactly its price or using exactly its count inside the send's own window, is the model's limit.
void PaidSendFlow::leaveOnFreshReading(uint64_t send)
{
    Out& out = *current(send);
    out.warnedBefore = m_ledger.warnings(out.account);
    if (out.request.stock)
        m_host.readStorageToLeave(send);
    else
        m_host.readToLeave(send);
}

void PaidSendFlow::askAbout(uint64_t send, const PaidSendLedger::Entry& warning)
{
    const bool free = paidSendIsFree(-warning.amount);
    ask(send, Asking::Warning,
        {"上次发送的结果未知",
         "上次的" + paidSendName(warning.what, -warning.amount) +
             (free ? "可能已经送出，再次发送可能重复送出。" : "可能已经扣费，再次发送可能被重复扣费。") +
             "确定要再次发送吗？",
         warning.what});
}

std::optional<uint64_t> PaidSendFlow::send(Request request, Listener listener, const std::string& account)
{
    if (m_out)
        return std::nullopt;
    const uint64_t send = ++m_sends;
    m_out.emplace(send, std::move(request), std::move(listener), account);
    m_out->newsBefore = m_host.newsTold();
    m_host.started();
    if (const PaidSendLedger::Entry* unknown = m_ledger.warningOf(account))
        askAbout(send, *unknown);
    else
        leaveOnFreshReading(send);
    return send;
}

// The account logged out, or another logged in, while its send was out: the screen ends in
// silence. A send that left stays with its account, and so does its answer, should it come.
void PaidSendFlow::accountChanged(const std::string& account)
{
    if (!m_out || m_out->account == account)
        return;
    if (m_out->entry) {
        if (!m_out->left)
            m_ledger.withdraw(*m_out->entry);
        else
            m_ledger.setAside(*m_out->entry);
        m_out->entry.reset(); // the ledger's now, not the screen's
    }
    finish({Update::Withdrawn, std::nullopt, std::nullopt, {}});
}

void PaidSendFlow::reset()
{
    m_out.reset();
    ++m_sends;
}

bool PaidSendFlow::mayHaveBeenTaken(const Error& error)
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

#include "PaidSendStory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "service/BalanceReadings.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"

#include <algorithm>

using namespace simulated_paid_service;
using lumora::Clock;
using lumora::stringWithFormat;
using Told = LedgerUnderTest::Told;

static_assert(kLatestTake == LedgerUnderTest::kServiceMayTakeFor, "the service takes what the model lets it");
static_assert(kLatestTakeAfterFailure == std::end(PaidSend::kReadTimes)[-1], "the watch's last read sees every take");

namespace {

const char kStoryRoom = 0;
const std::chrono::minutes kMinute{1};

std::string coinsText(double coins) { return stringWithFormat("%.0f", coins); }

} // namespace

PaidSendStory::PaidSendStory(uint64_t seed, bool logging)
    : m_seed(seed)
    , m_logging(logging)
    , m_start(Clock::now())
    , m_truth({{kStoryAccounts[0], 3000}, {kStoryAccounts[1], 3000}})
{
    BalanceReadings::reset();
    BalanceReadings::listen(this, [this](double coins, Time asOf) { heard(coins, asOf); });
}

PaidSendStory::~PaidSendStory()
{
    BalanceReadings::reset();
    lumora::RunLoop::main().discardAll();
}

void PaidSendStory::at(Time when, std::function<void()> event) { m_queue.emplace(when, std::move(event)); }

void PaidSendStory::later(Time when, std::function<void()> event)
{
    at(when, [this, run = m_run, event = std::move(event)] {
        if (m_run == run && !m_dead)
            event();
    });
}

// Time moves with the story's own events: nothing the story drives waits on the main loop, and
// the saves the user defaults post find their record written already.
void PaidSendStory::runUntil(Time end)
{
    while (!m_queue.empty() && m_queue.begin()->first <= end) {
        auto next = m_queue.extract(m_queue.begin());
        if (next.key() > Clock::now())
            Clock::advanceManual(next.key() - Clock::now());
        next.mapped()();
    }
    if (end > Clock::now())
        Clock::advanceManual(end - Clock::now());
}

std::string PaidSendStory::stamp(Time when) const
{
    return stringWithFormat("+%.3f", std::chrono::duration<double>(when - m_start).count());
}

void PaidSendStory::note(const std::string& line) { noteOf(m_account.value_or("-"), line); }

void PaidSendStory::noteOf(const std::string& who, const std::string& line)
{
    if (m_logging)
        m_log.push_back(stringWithFormat("%10s  ", stamp(Clock::now()).c_str()) + who + ": " + line);
}

// A stream of its own for each request: what it is for, and when it leaves.
uint64_t PaidSendStory::salt(int purpose) const
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count()) * 8 +
           uint64_t(purpose);
}

void PaidSendStory::play(const std::vector<StoryStep>& script)
{
    Time last = m_start;
    for (const StoryStep& s : script) {
        const Time when = m_start + std::chrono::milliseconds(s.atMs);
        at(when, [this, s] { step(s); });
        last = std::max(last, when);
    }
    everyMinute(last + std::chrono::minutes(8));
    end(last);
}

void PaidSendStory::step(const StoryStep& s)
{
    switch (s.kind) {
    case StoryStep::Elsewhere:
        m_truth.elsewhere(s.account, s.coins, Clock::now());
        noteOf(s.account + " elsewhere", "another device moves " + stringWithFormat("%+.0f", s.coins) + ", now " +
                                             coinsText(m_truth.coins(s.account)));
        return;
    case StoryStep::Kill:
        return kill(s);
    default:
        break;
    }
    if (m_dead)
        return;
    switch (s.kind) {
    case StoryStep::Send:
        return send(s);
    case StoryStep::Look:
        if (m_account)
            read("the user looks at the balance:");
        return;
    case StoryStep::Prize:
        return prize(s.coins);
    case StoryStep::Logout:
        return logout();
    case StoryStep::Login:
        return login(s.account);
    case StoryStep::EnterRoom:
        if (m_account && !m_inRoom) {
            m_inRoom = true;
            note("enters the room");
        }
        return;
    case StoryStep::LeaveRoom:
        return leaveRoom();
    case StoryStep::FreeSend:
        return freeSend(kStoryItems[s.item]);
    default:
        return;
    }
}

// --- The reads, as BalanceLooks and PaidSend make them, through the real BalanceReadings.

void PaidSendStory::read(const std::string& why, std::function<void()> arrived, std::function<void()> failed)
{
    if (!m_account)
        return;
    const auto ticket = BalanceReadings::readLeaving();
    const Time left = Clock::now();
    Draws draws(m_seed, salt(1));
    const ReadFate fate = drawRead(left, draws, PaidSend::kReadLimit);
    const std::string account = *m_account;
    auto held = std::make_shared<double>(0);
    at(fate.servedAt, [this, held, account] { *held = m_truth.coins(account); });
    note(why + " a read leaves");
    later(fate.answerAt, [this, fate, ticket, held, left, arrived, failed] {
        if (!fate.answered) {
            note("the read of " + stamp(left) + " fails");
            if (failed)
                failed();
            return;
        }
        note("the read of " + stamp(left) + " answers " + coinsText(*held) + " (served at " + stamp(fate.servedAt) + ")");
        BalanceReadings::readArrived(ticket, *held);
        if (arrived)
            arrived();
    });
}

// A reading applied, as PaidSendEvidence hears it: the ledger first, then the watch.
void PaidSendStory::heard(double coins, Time asOf)
{
    if (!m_account)
        return;
    tell(m_ledger.reading(*m_account, coins, asOf));
    looked(std::pair(coins, asOf));
}

void PaidSendStory::tell(const std::vector<Told>& told)
{
    m_newsTold += !told.empty();
    for (const Told& t : told)
        for (const std::string& what : t.whats) {
            const auto send = m_told.sendNamed(what);
            if (!send)
                continue;
            const auto kind = t.kind == Told::Taken        ? PaidSendTold::Kind::Taken
                              : t.kind == Told::NotCharged ? PaidSendTold::Kind::NotCharged
                              : t.kind == Told::MayBe      ? PaidSendTold::Kind::MayBe
                                                           : PaidSendTold::Kind::Unknown;
            m_told.told(*send, kind, Clock::now());
            note(std::string("told: ") + what + " " + PaidSendTold::words(kind));
        }
}

// News of a take the balance shown does not hold yet: it is read again.
void PaidSendStory::tellOfTakes(const std::vector<Told>& told)
{
    tell(told);
    if (std::any_of(told.begin(), told.end(), [](const Told& t) { return t.kind == Told::Taken; }))
        readAfterChange();
}

void PaidSendStory::everyMinute(Time until)
{
    at(Clock::now() + kMinute, [this, until] {
        if (!m_dead && m_account && m_ledger.looksAt(*m_account))
            read("now and then:");
        if (Clock::now() < until)
            everyMinute(until);
    });
}

// --- The send, as PaidSend makes its decisions.

void PaidSendStory::send(const StoryStep& s)
{
    if (!m_account)
        return;
    const StoryItem& item = kStoryItems[s.item];
    if (m_out) {
        note(std::string("the user asks for ") + item.what + ": another is out, nothing leaves");
        return;
    }
    const int index = m_told.decided(*m_account, item.what, item.price, Clock::now());
    const uint64_t generation = ++m_generation;
    m_out = Out{index, &item, generation, *m_account};
    note("the user sends " + m_told.send(index).what + " (" + coinsText(item.price) + ")");
    const auto named = m_ledger.warningOf(*m_account);
    if (!named)
        return leaveOnCurrentBalance(generation);
    note("asked: 上次的" + *named + "可能已经扣费，确定要再次发送吗？");
    later(Clock::now() + std::chrono::milliseconds(s.answerMs), [this, generation, s, named = *named] {
        if (!current(generation))
            return;
        note(s.anyway ? "the user answers 仍然发送" : "the user answers 取消");
        if (!s.anyway) {
            m_out.reset();
            return;
        }
        m_told.answeredAnyway(named, Clock::now());
        m_ledger.warned(m_out->account);
        leaveOnCurrentBalance(generation);
    });
}

// A send leaves on a reading whose request leaves now, unless news was told since the user asked
// for it; one a change known while it was out may miss is read again.
void PaidSendStory::leaveOnCurrentBalance(uint64_t generation)
{
    m_out->newsBefore = m_newsTold;
    readThenLeave(generation);
}

void PaidSendStory::readThenLeave(uint64_t generation)
{
    const Time readLeft = Clock::now();
    read(
        "before the send:",
        [this, generation, readLeft] {
            if (!current(generation))
                return;
            if (m_newsTold != m_out->newsBefore) {
                note("the news holds " + m_told.send(m_out->send).what + " back");
                m_out.reset();
            } else if (!BalanceReadings::cachedIsCurrent()) {
                readThenLeave(generation);
            } else {
                leave(generation, readLeft);
            }
        },
        [this, generation] {
            if (!current(generation))
                return;
            note("told: 无法读取星币余额，未发送");
            m_out.reset();
        });
}

void PaidSendStory::leave(uint64_t generation, Time readLeft)
{
    Out& out = *m_out;
    const PaidSendTold::Send& s = m_told.send(out.send);
    const StoryItem& item = *out.item;
    const double shown = UserInfo::sharedInstance().coin;
    m_told.left(out.send, Clock::now(), readLeft);
    out.entry = m_ledger.leaves(out.account, s.what, item.price, item.echo, m_inRoom ? &kStoryRoom : nullptr, shown);
    note(s.what + " leaves on " + coinsText(shown) + " (the reading of " + stamp(readLeft) + ")");

    Draws draws(m_seed, salt(2));
    const SendFate fate = drawSend(Clock::now(), draws);
    const bool lineShown = m_inRoom && *item.echo;
    at(fate.decidesAt, [this, fate, lineShown, send = out.send, account = out.account, price = item.price,
                        echo = std::string(item.echo), what = s.what, lineAfter = draws.ms(100, 3000)] {
        if (!fate.takes || fate.unreachable || !m_truth.take(send, account, price, Clock::now())) {
            noteOf(account + " service", "does not take " + what);
            return;
        }
        noteOf(account + " service", "takes " + what + ", now " + coinsText(m_truth.coins(account)));
        if (lineShown)
            showLine(account, echo, what, Clock::now() + lineAfter);
    });
    later(fate.answerAt, [this, send = out.send, generation, entry = *out.entry, fate] {
        answer(send, generation, entry, fate);
    });
}

// The room shows the line to a user of the account who is there.
void PaidSendStory::showLine(const std::string& account, const std::string& echo, const std::string& what, Time when)
{
    at(when, [this, account, echo, what] {
        if (m_dead || m_account != account || !m_inRoom)
            return;
        note("the room shows the line of " + what);
        tellOfTakes(m_ledger.line(account, &kStoryRoom, echo));
        looked(std::nullopt);
    });
}

// A gift from 仓库, in the room and while no paid send is out: it owes its line as a paid one
// does, and a refusal frees it.
void PaidSendStory::freeSend(const StoryItem& item)
{
    if (!m_account || !m_inRoom || !*item.echo || m_out)
        return;
    const std::string what = std::string(item.what) + " from 仓库";
    const uint64_t id = m_ledger.freeSend(*m_account, item.echo, &kStoryRoom);
    note("sends " + what);
    Draws draws(m_seed, salt(4));
    const Time answerAt = Clock::now() + draws.ms(10, 3000);
    const Time decidesAt = inside(Clock::now(), answerAt, draws);
    const bool takes = draws.chance(85);
    const bool lost = draws.chance(20);
    if (takes)
        showLine(*m_account, item.echo, what, decidesAt + draws.ms(100, 3000));
    later(answerAt, [this, id, takes, lost, what] {
        if (lost) {
            note("the answer of " + what + " is lost");
        } else if (!takes) {
            note(what + " is refused");
            m_ledger.withdraw(id);
        }
    });
}

void PaidSendStory::answer(int send, uint64_t generation, uint64_t entry, const SendFate& fate)
{
    const std::string& what = m_told.send(send).what;
    const bool taken = m_truth.taken(send);
    if (!current(generation)) {
        // Its account left while it was out: the ledger hears the answer all the same.
        if (fate.answerLost)
            return;
        note("the answer of " + what + " comes while no screen waits for it");
        if (taken)
            m_told.takeHeard(send);
        return tellOfTakes(m_ledger.answeredAway(entry, taken, m_account));
    }
    if (fate.answerLost) {
        note("the answer of " + what + " is lost");
        return watch(generation);
    }
    if (fate.unreachable) {
        note("told: " + what + " could not connect, 未发送");
        m_ledger.answered(entry, false);
        m_told.told(send, PaidSendTold::Kind::NotSent, Clock::now());
        m_out.reset();
        return;
    }
    const auto kind = taken ? PaidSendTold::Kind::Taken : PaidSendTold::Kind::NotSent;
    note("told: the answer " + what + " " + PaidSendTold::words(kind));
    m_ledger.answered(entry, taken);
    m_told.told(send, kind, Clock::now());
    readAfterChange();
    m_out.reset();
}

void PaidSendStory::readAfterChange()
{
    BalanceReadings::changeKnown();
    read("after a change:");
}

void PaidSendStory::watch(uint64_t generation)
{
    const Time failed = Clock::now();
    const Clock::Duration lastRead = std::end(PaidSend::kReadTimes)[-1];
    m_out->watch.emplace(m_ledger.watchFrom(*m_told.send(m_out->send).leftAt, failed + lastRead));
    decide(generation, false);
    if (!current(generation))
        return;
    for (const Clock::Duration after : PaidSend::kReadTimes)
        later(failed + after, [this, generation] {
            if (current(generation))
                read("the watch:");
        });
    later(failed + lastRead + PaidSend::kReadLimit, [this, generation] { decide(generation, true); });
}

void PaidSendStory::looked(std::optional<std::pair<double, Time>> reading)
{
    if (!m_out || !m_out->watch)
        return;
    if (reading)
        m_out->watch->reading(reading->first, reading->second);
    decide(m_out->generation, m_out->watch->lastReadIn());
}

void PaidSendStory::decide(uint64_t generation, bool ended)
{
    if (!current(generation) || !m_out->watch)
        return;
    const auto verdict = m_ledger.verdict(*m_out->watch, *m_out->entry, ended);
    if (verdict == PaidSendWatch::Verdict::Watching)
        return;
    if (verdict == PaidSendWatch::Verdict::Taken)
        readAfterChange();
    m_ledger.watched(*m_out->entry, verdict);
    const auto kind = verdict == PaidSendWatch::Verdict::Taken      ? PaidSendTold::Kind::Taken
                      : verdict == PaidSendWatch::Verdict::NotTaken ? PaidSendTold::Kind::NotCharged
                                                                    : PaidSendTold::Kind::Unknown;
    note("told: the watch of " + m_told.send(m_out->send).what + " " + PaidSendTold::words(kind));
    m_told.told(m_out->send, kind, Clock::now());
    m_out.reset();
}

// --- The account, the room and the run.

void PaidSendStory::accountChanged()
{
    if (!m_out || m_out->account == m_account)
        return;
    if (m_out->entry) {
        note(m_told.send(m_out->send).what + " is set aside");
        m_ledger.setAside(*m_out->entry);
    }
    m_out.reset();
}

void PaidSendStory::login(const std::string& account)
{
    if (m_account == account)
        return;
    leaveRoom();
    m_account = account;
    BalanceReadings::accountStarted(m_truth.coins(account));
    note("logs in, its record says " + coinsText(m_truth.coins(account)));
    accountChanged();
    if (m_ledger.looksAt(account))
        read("after the login:");
}

void PaidSendStory::logout()
{
    if (!m_account)
        return;
    leaveRoom();
    note("logs out");
    m_account.reset();
    BalanceReadings::accountEnded();
    accountChanged();
}

void PaidSendStory::leaveRoom()
{
    if (!m_inRoom)
        return;
    m_inRoom = false;
    note("leaves the room");
    m_ledger.roomLeft(&kStoryRoom);
    looked(std::nullopt);
}

void PaidSendStory::kill(const StoryStep& s)
{
    if (m_dead)
        return;
    note("the client is killed");
    ++m_run;
    m_dead = true;
    m_out.reset();
    m_inRoom = false;
    const auto account = m_account;
    m_account.reset();
    BalanceReadings::reset();
    at(Clock::now() + std::chrono::milliseconds(s.relaunchMs), [this, account] { relaunch(account.value_or("")); });
}

void PaidSendStory::relaunch(const std::string& account)
{
    m_dead = false;
    m_ledger.relaunch();
    BalanceReadings::listen(this, [this](double coins, Time asOf) { heard(coins, asOf); });
    note("the client is launched again");
    if (!account.empty())
        login(account);
}

void PaidSendStory::prize(double coins)
{
    if (!m_account)
        return;
    const std::string account = *m_account;
    const Time left = Clock::now();
    Draws draws(m_seed, salt(3));
    const Time answered = left + draws.ms(10, 3000);
    const Time credited = inside(left, answered, draws);
    at(credited, [this, account, coins] {
        m_truth.credit(account, coins);
        noteOf(account + " service", "credits the prize " + coinsText(coins));
    });
    note("a lucky box leaves");
    at(answered, [this, account, coins, left, credited, run = m_run] {
        if (m_dead || m_run != run || m_account != account) {
            note("the box's answer finds no one to hear it");
            return m_truth.unseen(account, coins, credited);
        }
        note("the box answers: a prize of " + coinsText(coins));
        BalanceReadings::changeKnown();
        m_ledger.credited(account, coins, left);
    });
}

// Every answer comes and every bound passes; then each account logs in and is looked at, and
// every entry must have ended but an unknown, which the user's 仍然发送 ends.
void PaidSendStory::end(Time last)
{
    runUntil(last + std::chrono::minutes(5));
    noteOf("-", "every answer came and every bound passed: each account logs in and is looked at");
    for (const char* account : kStoryAccounts) {
        if (m_dead)
            relaunch(account);
        login(account);
        runUntil(Clock::now() + std::chrono::seconds(10));
        read("at the end:");
        runUntil(Clock::now() + std::chrono::seconds(70));
        read("at the end:");
        runUntil(Clock::now() + std::chrono::seconds(10));
        if (m_ledger.looksAt(account))
            m_broken.push_back(std::string("an entry of ") + account + " never ends: still out, untold or not charged");
        m_ledger.warned(account);
        if (m_ledger.warningOf(account))
            m_broken.push_back(std::string("an entry of ") + account + " still warns after 仍然发送");
    }
    runUntil(Clock::now() + std::chrono::minutes(10));
    for (auto& line : m_told.broken(m_truth, [this](Time t) { return stamp(t); }))
        m_broken.push_back(std::move(line));
}

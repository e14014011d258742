#include "PaidSendStory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "service/BalanceReadings.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"

#include <algorithm>

using namespace simulated_paid_service;
using lumora::Clock;
using lumora::stringWithFormat;
using Told = LedgerUnderTest::Told;
using Update = PaidSendFlow::Update;

static_assert(kLatestTake == LedgerUnderTest::kServiceMayTakeFor, "the service takes what the model lets it");
static_assert(kLatestTakeAfterFailure == std::end(PaidSendFlow::kReadTimes)[-1], "the watch's last read sees every take");
static_assert(kLineShowsWithin == LedgerUnderTest::kLineShowsWithin, "the room shows a line when the model lets it");

namespace {

const char kStoryRoom = 0;
const char* const kStoryRoomId = "8001";
const std::chrono::minutes kMinute{1};
// The reads at the end, and how far apart they leave.
const int kEndReads = 6;
const std::chrono::seconds kEndReadEvery{20};
// Past this, a line is late, though still inside the delay the client allows.
const std::chrono::seconds kLineLateAfter{3};
// Taps on 仓库's send button, one after another: while a send is out a tap sends nothing, and the
// user taps again, up to as many times as this in all.
const std::chrono::milliseconds kFreeSendEvery{150};
const int kMostFreeSendTaps = 200;

std::string coinsText(double coins) { return stringWithFormat("%.0f", coins); }

std::string stockText(const std::map<int, int>& stock)
{
    std::string text;
    for (const auto& [item, count] : stock)
        text += (text.empty() ? "" : " ") + std::to_string(item) + "×" + std::to_string(count);
    return text;
}

} // namespace

PaidSendStory::PaidSendStory(uint64_t seed, bool logging)
    : m_seed(seed)
    , m_logging(logging)
    , m_start(Clock::now())
    , m_truth({{kStoryAccounts[0], 3000}, {kStoryAccounts[1], 3000}}, {{101, 3000}, {102, 300}})
{
    BalanceReadings::reset();
    BalanceReadings::listen(this, [this](double coins, Time asOf) { heard(coins, asOf); });
    m_flow.emplace(m_ledger.ledger(), static_cast<PaidSendFlow::Host&>(*this));
    m_payment.emplace(m_ledger.ledger(), static_cast<OutsidePayment::Client&>(*this));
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
        if (sendOut(s.account))
            reached(RareOrder::ElsewhereWhileOut);
        m_truth.elsewhere(s.account, s.coins, Clock::now());
        noteOf(s.account + " elsewhere", "another device moves " + stringWithFormat("%+.0f", s.coins) + ", now " +
                                             coinsText(m_truth.coins(s.account)));
        return storageUsedElsewhere(s.account);
    case StoryStep::StorageElsewhere:
        return storageElsewhere(s);
    case StoryStep::Hiccup:
        m_linesLostUntil = std::max(m_linesLostUntil, Clock::now() + std::chrono::milliseconds(s.lastsMs));
        return noteOf("room", stringWithFormat("the chat loses every line for %.3f s", double(s.lastsMs) / 1000));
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
    case StoryStep::Pay:
        return pay(s.coins, s.lies, s.doneMs);
    case StoryStep::CloseScreen:
        return closeScreen();
    case StoryStep::Logout:
        return logout();
    case StoryStep::Login:
        return login(s.account);
    case StoryStep::EnterRoom:
        if (m_account && !m_inRoom) {
            if (std::any_of(m_outsideAnswersDue.begin(), m_outsideAnswersDue.end(),
                            [](Time due) { return due > Clock::now(); }))
                reached(RareOrder::OutsideRoomThenEntered);
            m_inRoom = true;
            note("enters the room");
        }
        return;
    case StoryStep::LeaveRoom:
        return leaveRoom();
    case StoryStep::FreeSend:
        return freeSend(s, s.count, 0);
    default:
        return;
    }
}

// --- The reads, as BalanceLooks and PaidSend make them, through the real BalanceReadings.

void PaidSendStory::read(const std::string& why, std::function<void()> arrived, std::function<void()> failed, int reads,
                         bool brisk)
{
    if (!m_account) {
        if (failed)
            failed();
        return;
    }
    const auto ticket = BalanceReadings::readLeaving();
    const Time left = Clock::now();
    Draws draws(m_seed, salt(1));
    const ReadFate fate =
        brisk ? drawBriskRead(left, draws) : drawRead(left, draws, PaidSendFlow::kReadLimit, !m_ending);
    const std::string account = *m_account;
    auto held = std::make_shared<double>(0);
    at(fate.servedAt, [this, held, account] { *held = m_truth.coins(account); });
    note(why + " a read leaves");
    later(fate.answerAt, [this, fate, ticket, held, left, account, arrived, failed, why, reads] {
        if (!fate.answered || m_account != account) {
            note("the read of " + stamp(left) + " fails");
            if (failed)
                failed();
            return;
        }
        note("the read of " + stamp(left) + " answers " + coinsText(*held) + " (served at " + stamp(fate.servedAt) + ")");
        const auto [from, to] = m_answersDue.equal_range(account);
        if (std::any_of(from, to, [&](const auto& due) { return due.second > left && due.second < Clock::now(); }))
            reached(RareOrder::ReadCrossesAnswer);
        // As refreshUserInfo: a reading another one arrived before asks again.
        if (!BalanceReadings::readArrived(ticket, *held) && reads < 3)
            return read(why + " again", arrived, failed, reads + 1);
        if (arrived)
            arrived();
    });
}

// A reading applied, as PaidSendEvidence hears it: the ledger first, then the watch; a send from
// 仓库 that waits for news is told by a reading of 仓库 instead.
void PaidSendStory::heard(double coins, Time asOf)
{
    if (!m_account)
        return;
    told(m_ledger.reading(*m_account, coins, asOf), paid_send_evidence::Reading{coins, asOf});
    if (m_account && m_payment)
        m_payment->balanceRead(*m_account, coins, asOf);
    if (m_account && m_ledger.weighsStorage(*m_account))
        readStorage("after a reading, for a send from 仓库:");
}

// As the panel, the watch and the evidence read 仓库: the counts the service holds at a moment
// between the request leaving and its answer, weighed by the ledger.
void PaidSendStory::readStorage(const std::string& why, bool byPanel, std::function<void()> arrived,
                                std::function<void()> failed, bool brisk)
{
    if (!m_account) {
        if (failed)
            failed();
        return;
    }
    const Time left = Clock::now();
    Draws draws(m_seed, salt(7));
    const ReadFate fate = brisk ? drawBriskRead(left, draws) : drawRead(left, draws, PaidSendFlow::kReadLimit, !m_ending);
    const std::string account = *m_account;
    const uint64_t panelRead = byPanel ? ++m_panelReads : 0;
    auto held = std::make_shared<std::map<int, int>>();
    at(fate.servedAt, [this, held, account] { *held = m_truth.stock(account); });
    note(why + " a read of 仓库 leaves");
    later(fate.answerAt, [this, fate, held, left, account, byPanel, panelRead, arrived, failed] {
        if (!fate.answered || m_account != account || (byPanel && panelRead != m_panelReads)) {
            note("the read of 仓库 of " + stamp(left) + " fails or is dropped");
            if (failed)
                failed();
            return;
        }
        note("the read of 仓库 of " + stamp(left) + " answers " + stockText(*held) + " (served at " +
             stamp(fate.servedAt) + ")");
        const auto news = m_ledger.storageReading(account, *held, left);
        if (std::any_of(news.begin(), news.end(), [](const Told& t) { return t.kind == Told::Taken; }))
            reached(RareOrder::StorageReadingTellsTaken);
        told(news, paid_send_evidence::Reading{0, left, true});
        if (arrived)
            arrived();
    });
}

// Another device's gifts from 仓库 come with its moves of coins, half the time.
void PaidSendStory::storageUsedElsewhere(const std::string& account)
{
    Draws draws(m_seed, salt(4));
    if (!draws.chance(50))
        return;
    const StoryItem& item = kStoryItems[draws.chance(50) ? kLuckyBoxItem : kLuckyBoxItem - 1];
    if (m_truth.usedElsewhere(account, {item.gift, item.countElsewhere}))
        noteOf(account + " elsewhere", "another device sends " + std::to_string(item.countElsewhere) + " of " +
                                           std::to_string(item.gift) + " from 仓库");
}

void PaidSendStory::storageElsewhere(const StoryStep& s)
{
    const StoryItem& item = kStoryItems[s.item];
    if (!item.gift)
        return;
    const int sent = m_truth.sentElsewhere(s.account, {item.gift, s.count}, Clock::now());
    const bool ofASend = std::any_of(m_storageSendsLeft.begin(), m_storageSendsLeft.end(), [&](const StorageSend& send) {
        return send.account == s.account && send.gift == item.gift &&
               Clock::now() < send.leftAt + LedgerUnderTest::kServiceMayTakeFor;
    });
    if (sent == item.count && ofASend)
        reached(RareOrder::StorageUsedAsASend);
    noteOf(s.account + " elsewhere", "another device sends " + std::to_string(sent) + " of " + std::to_string(item.gift) +
                                         " from 仓库, " + std::to_string(m_truth.stock(s.account).at(item.gift)) + " left");
}

// After every piece of evidence, as PaidSendEvidence tells it: the news is on screen before the
// watch of the send out looks (a question up gives way to it), then the boxes it told taken open.
// News of a send from 仓库 has the panel read it again.
void PaidSendStory::told(const std::vector<Told>& news, const std::optional<paid_send_evidence::Reading>& reading)
{
    tell(news);
    const bool ofStorage = std::any_of(news.begin(), news.end(), [this](const Told& t) {
        return std::any_of(t.whats.begin(), t.whats.end(), [this](const std::string& what) {
            const auto send = m_told.sendNamed(what);
            return send && m_told.send(*send).price == 0;
        });
    });
    if (ofStorage)
        readStorage("the panel, after news of 仓库:", true);
    m_flow->looked(reading);
    openBoxesToldTaken(news);
}

void PaidSendStory::tell(const std::vector<Told>& told)
{
    m_newsTold += !told.empty();
    if (!told.empty() && m_questionUp && m_flow->asks(*m_questionUp))
        reached(RareOrder::NewsWhileAsked);
    for (const Told& t : told) {
        for (const std::string& what : t.whats) {
            const auto send = m_told.sendNamed(what);
            if (!send)
                continue;
            const auto kind = t.kind == Told::Taken        ? PaidSendTold::Kind::Taken
                              : t.kind == Told::NotCharged ? PaidSendTold::Kind::NotCharged
                              : t.kind == Told::MayBe      ? PaidSendTold::Kind::MayBe
                                                           : PaidSendTold::Kind::Unknown;
            m_told.told(*send, kind, Clock::now());
            if (kind == PaidSendTold::Kind::Unknown)
                m_unknownOrWaived.insert(*send);
            note(std::string("told: ") + what + " " + PaidSendTold::words(kind));
        }
    }
}

void PaidSendStory::openBoxesToldTaken(const std::vector<Told>& told)
{
    for (const Told& t : told)
        for (const std::string& box : t.boxesOpened) {
            reached(RareOrder::BoxOpenedByNews);
            openBox(m_told.sendNamed(box));
        }
}

// News of a take the balance shown does not hold yet: it is read again.
void PaidSendStory::tellOfTakes(const std::vector<Told>& news)
{
    if (std::any_of(news.begin(), news.end(), [](const Told& t) { return t.kind == Told::Taken; }))
        readAfterChange();
    told(news, std::nullopt);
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

// --- The send, as PaidSendFlow decides it and PaidSend makes it.

void PaidSendStory::send(const StoryStep& s) { send(s, kStoryItems[s.item], false); }

void PaidSendStory::send(const StoryStep& s, const StoryItem& item, bool fromStorage)
{
    if (!m_account)
        return;
    const std::string name = std::string(fromStorage ? "仓库" : "") + item.what;
    if (m_flow->busy()) {
        note("the user asks for " + name + ": another is out, nothing leaves");
        return;
    }
    const bool isBox = &item == &kStoryItems[kLuckyBoxItem];
    const double price = fromStorage ? 0 : item.price;
    const int index = m_told.decided(*m_account, name, price, Clock::now(), isBox);
    note("the user sends " + m_told.send(index).what + " (" + coinsText(price) + ")");
    m_asked = s;
    m_brisk = fromStorage && s.count > int(PaidSendLedger::kMostPerAccount);
    // A lucky box opens in the room it was sent in, or in none.
    std::optional<std::string> box;
    if (isBox)
        box = m_inRoom ? kStoryRoomId : "";
    std::function<bool()> shown;
    if (item.screenCloses)
        shown = [this, index] { return !m_screenClosed.count(index); };
    std::optional<PaidSendLedger::Entry::Stock> stock;
    if (fromStorage && item.gift)
        stock = PaidSendLedger::Entry::Stock{item.gift, item.count, std::nullopt, {}};
    // Whatever became of a gift from 仓库, its panel reads 仓库 again.
    const auto number = m_flow->send(
        {m_told.send(index).what, price, item.echo, box, shown, stock},
        [this, index, fromStorage](const Update& update) {
            updated(index, update);
            if (fromStorage && update.kind != Update::Confirming && update.kind != Update::Withdrawn)
                readStorage("the panel reads 仓库 again:", true);
        },
        *m_account);
    m_sending[*number] = {index, &item, price, m_brisk, fromStorage};
}

// What the screen is told of the story's send `send`.
void PaidSendStory::updated(int send, const Update& update)
{
    const std::string& what = m_told.send(send).what;
    // An answer shows on its own screen, gone once closed (the flow makes it news then); what the
    // watch says shows wherever the user is.
    const bool shown = update.kind != Update::Answered || !m_screenClosed.count(send);
    std::optional<PaidSendTold::Kind> kind;
    switch (update.kind) {
    case Update::Answered:
        if (!m_told.send(send).leftAt) {
            note("told: " + (update.error ? update.error->description() : what + " never left"));
            return;
        }
        kind = update.reply ? PaidSendTold::Kind::Taken : PaidSendTold::Kind::NotSent;
        break;
    case Update::Taken:
        kind = PaidSendTold::Kind::Taken;
        break;
    case Update::NotTaken:
        kind = PaidSendTold::Kind::NotCharged;
        break;
    case Update::Unknown:
        kind = PaidSendTold::Kind::Unknown;
        break;
    case Update::Confirming:
        return note("told: " + update.message + " (" + coinsText(UserInfo::sharedInstance().coin) + ")");
    case Update::Withdrawn:
        return note(what + " ends for the screen, nothing told");
    }
    m_told.told(send, *kind, Clock::now(), shown);
    if (!shown)
        return note("the closed screen of " + what + " shows nothing: " + PaidSendTold::words(*kind));
    note("told: " + what + " " + PaidSendTold::words(*kind) + (update.message.empty() ? "" : " — " + update.message));
    if (*kind == PaidSendTold::Kind::Unknown)
        m_unknownOrWaived.insert(send);
    // The screen opens the box it saw bought.
    if (*kind == PaidSendTold::Kind::Taken && m_told.send(send).box) {
        reached(RareOrder::BoxSent);
        openBox(send);
    }
}

void PaidSendStory::readToLeave(uint64_t send)
{
    if (creditOut())
        reached(RareOrder::CreditOut);
    m_leaveReadLeft = Clock::now();
    read(
        "before the send:", [this, send] { m_flow->balanceRead(send); }, [this, send] { m_flow->balanceReadFailed(send); },
        1, m_brisk);
}

// As PaidSend reads 仓库 for a send from it, given up after the read limit.
void PaidSendStory::readStorageToLeave(uint64_t send)
{
    m_leaveReadLeft = Clock::now();
    readStorage(
        "before the send from 仓库:", false, [this, send] { m_flow->storageRead(send); },
        [this, send] { m_flow->storageReadFailed(send); }, m_brisk);
}

void PaidSendStory::startTimer(uint64_t send, PaidSendFlow::Timer timer, Time at)
{
    later(at, [this, send, timer] { m_flow->timerDue(send, timer); });
}

bool PaidSendStory::balanceIsCurrent() const { return BalanceReadings::cachedIsCurrent(); }

double PaidSendStory::balanceShown() const { return UserInfo::sharedInstance().coin; }

const void* PaidSendStory::listeningRoom() const { return m_inRoom ? &kStoryRoom : nullptr; }

// The question waits for the user, who answers as the send's step says.
void PaidSendStory::ask(uint64_t send, const PaidSendFlow::Question& question)
{
    note("asked: " + question.message);
    m_questionUp = send;
    const Time answered = Clock::now() + std::chrono::milliseconds(m_asked.answerMs);
    later(answered, [this, send, anyway = m_asked.anyway, naming = question.naming] {
        if (!m_flow->asks(send))
            return;
        note(anyway ? "the user answers 仍然发送" : "the user answers 取消");
        if (anyway && !naming.empty()) {
            reached(RareOrder::Anyway);
            if (const auto named = m_told.sendNamed(naming))
                m_unknownOrWaived.insert(*named);
            m_told.answeredAnyway(naming, Clock::now());
        }
        m_flow->questionAnswered(send, anyway);
    });
}

// The request leaves, and the service decides and answers as its fate was drawn.
void PaidSendStory::post(uint64_t send, uint64_t entry)
{
    const Sending& sending = m_sending.at(send);
    const PaidSendTold::Send& s = m_told.send(sending.send);
    const StoryItem& item = *sending.item;
    const double price = sending.price;
    m_told.left(sending.send, Clock::now(), m_leaveReadLeft);
    m_sendOfEntry[entry] = sending.send;
    note(s.what + " leaves on " + coinsText(UserInfo::sharedInstance().coin) + " (the reading of " +
         stamp(m_leaveReadLeft) + ")");

    Draws draws(m_seed, salt(2));
    const SendFate fate = sending.brisk ? drawBriskSend(Clock::now(), draws) : drawSend(Clock::now(), draws);
    const bool lineShown = m_inRoom && *item.echo;
    if (!m_inRoom && *item.echo) {
        reached(RareOrder::OutsideRoom);
        m_outsideAnswersDue.push_back(fate.answerAt);
    }
    if (lineShown)
        m_sentInRoom.insert(sending.send);
    m_answersDue.emplace(s.account, fate.answerAt);
    std::optional<Truth::Gift> gift;
    if (sending.fromStorage && item.gift) {
        gift = Truth::Gift{item.gift, item.count};
        if (m_truth.stock(s.account).at(item.gift) < item.count)
            reached(RareOrder::StorageRunOut);
        m_storageSendsLeft.push_back({s.account, item.gift, Clock::now()});
        const PaidSendLedger::Entry* weighed = m_ledger.ledger().find(entry);
        m_told.weighedAgainst(sending.send, item.gift, item.count,
                              weighed && weighed->stock && weighed->stock->held
                                  ? std::optional(weighed->stock->heldAsOf)
                                  : std::nullopt);
    }
    at(fate.decidesAt, [this, fate, lineShown, send = sending.send, account = s.account, price, gift,
                        box = &item == &kStoryItems[kLuckyBoxItem], echo = std::string(item.echo), what = s.what,
                        lineAfter = sending.brisk ? lateLineDelay(draws) : lineDelay(draws)] {
        if (!fate.takes || fate.unreachable || !m_truth.take(send, account, price, Clock::now(), gift)) {
            noteOf(account + " service", "does not take " + what);
            return;
        }
        noteOf(account + " service", "takes " + what + ", now " + coinsText(m_truth.coins(account)));
        if (box)
            m_truth.boxBought(account);
        if (lineShown) {
            m_linesDue.push_back(Clock::now() + lineAfter);
            showLine(account, echo, what, Clock::now() + lineAfter);
        }
    });
    later(fate.answerAt, [this, send, entry, fate] { answer(send, entry, fate); });
}

// The room shows the line to a user of the account who is there, unless its chat loses it.
void PaidSendStory::showLine(const std::string& account, const std::string& echo, const std::string& what, Time when)
{
    at(when, [this, account, echo, what, late = when - Clock::now() > kLineLateAfter, takenAt = Clock::now()] {
        if (Clock::now() < m_linesLostUntil) {
            m_linesLost.push_back({account, echo, takenAt + kLineShowsWithin});
            return noteOf("room", "the chat loses the line of " + what);
        }
        if (!m_dead && m_account == account && !m_inRoom)
            reached(RareOrder::LineAfterRoomLeft);
        if (m_dead || m_account != account || !m_inRoom)
            return;
        if (const auto send = m_told.sendNamed(what); send && m_unknownOrWaived.count(*send))
            reached(RareOrder::LateLineOfUnknown);
        if (late)
            reached(RareOrder::LateLine);
        if (std::any_of(m_linesLost.begin(), m_linesLost.end(), [&](const LostLine& lost) {
                return lost.account == account && lost.echo == echo && Clock::now() < lost.owedUntil;
            }))
            reached(RareOrder::LineWhileLostOwed);
        note("the room shows the line of " + what);
        tellOfTakes(m_ledger.line(account, &kStoryRoom, echo));
    });
}

// Gifts from 仓库: each a send of the flow as a bought one is, of no coins. A tap while another
// send is out sends nothing: the user taps again.
void PaidSendStory::freeSend(const StoryStep& s, int left, int taps)
{
    if (left <= 0 || taps >= kMostFreeSendTaps || !m_account)
        return;
    const StoryItem& item = kStoryItems[s.item];
    if (!*item.echo)
        return; // 仓库 holds gifts alone
    if (taps == 0)
        readStorage("the user opens 仓库:", true);
    const bool sent = !m_flow->busy();
    send(s, item, true);
    later(Clock::now() + kFreeSendEvery, [this, s, left = left - sent, taps] { freeSend(s, left, taps + 1); });
}

// The answer as the client's request hears it: a reply, a refusal, a failure to connect, or one
// that may hide a take.
void PaidSendStory::answer(uint64_t send, uint64_t entry, const SendFate& fate)
{
    const std::string& what = m_told.send(m_sendOfEntry.at(entry)).what;
    const bool taken = m_truth.taken(m_sendOfEntry.at(entry));
    if (fate.answerLost) {
        note("the answer of " + what + " is lost");
        return m_flow->answered(send, entry, std::nullopt,
                                lumora::Error{lumora::kURLErrorDomain, lumora::URLErrorTimedOut, {{"description", "请求超时"}}});
    }
    if (fate.unreachable) {
        note("the request of " + what + " could not connect");
        return m_flow->answered(send, entry, std::nullopt,
                                lumora::Error{lumora::kURLErrorDomain, lumora::URLErrorCannotConnectToHost, {}});
    }
    note("the answer of " + what + (taken ? " comes: taken" : " comes: refused"));
    if (m_screenClosed.count(m_sendOfEntry.at(entry)))
        reached(RareOrder::AnsweredAfterScreenClosed);
    if (taken) {
        if (!m_inRoom && m_sentInRoom.count(m_sendOfEntry.at(entry)))
            reached(RareOrder::TakenAfterRoomLeft);
        // The client heard it, whether a screen waits for it or not: the user must be told.
        m_told.takeHeard(m_sendOfEntry.at(entry));
        return m_flow->answered(send, entry, std::string("{}"), std::nullopt);
    }
    m_flow->answered(send, entry, std::nullopt, ServiceReply::serviceError(1, std::string("星币不足")));
}

// Its account left while it was out: the ledger hears the answer all the same.
void PaidSendStory::answeredAway(uint64_t entry, bool taken)
{
    note("the answer of " + m_told.send(m_sendOfEntry.at(entry)).what + " comes while no screen waits for it");
    tellOfTakes(m_ledger.answeredAway(entry, taken, m_account));
}

void PaidSendStory::readAfterChange()
{
    BalanceReadings::changeKnown();
    read("after a change:");
}

// --- The account, the room and the run.

void PaidSendStory::login(const std::string& account)
{
    if (m_account == account)
        return;
    leaveRoom();
    m_account = account;
    BalanceReadings::accountStarted(m_truth.coins(account));
    note("logs in, its record says " + coinsText(m_truth.coins(account)));
    m_flow->accountChanged(account);
    if (m_ledger.looksAt(account))
        read("after the login:");
}

void PaidSendStory::logout()
{
    if (!m_account)
        return;
    if (sendOut(m_account))
        reached(RareOrder::LogoutWhileOut);
    leaveRoom();
    note("logs out");
    m_account.reset();
    BalanceReadings::accountEnded();
    m_flow->accountChanged("");
}

void PaidSendStory::leaveRoom()
{
    if (!m_inRoom)
        return;
    m_inRoom = false;
    note("leaves the room");
    m_ledger.roomLeft(&kStoryRoom);
    told({}, std::nullopt);
}

void PaidSendStory::kill(const StoryStep& s)
{
    if (m_dead)
        return;
    if (sendOut())
        reached(RareOrder::KillWhileOut);
    if (creditOut())
        reached(RareOrder::KillWhileCreditOut);
    if (std::count_if(m_linesDue.begin(), m_linesDue.end(), [](Time due) { return due > Clock::now(); }) >= 8)
        reached(RareOrder::KillWithEightLinesOwed);
    note("the client is killed");
    ++m_run;
    m_dead = true;
    m_flow.reset();
    m_payment.reset();
    m_sending.clear();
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
    m_flow.emplace(m_ledger.ledger(), static_cast<PaidSendFlow::Host&>(*this));
    m_payment.emplace(m_ledger.ledger(), static_cast<OutsidePayment::Client&>(*this));
    BalanceReadings::listen(this, [this](double coins, Time asOf) { heard(coins, asOf); });
    note("the client is launched again");
    if (!account.empty())
        login(account);
}

// A prize that comes unasked: a credit of the account logged in, always answered.
void PaidSendStory::prize(double coins)
{
    Draws draws(m_seed, salt(3));
    creditLeaves("a prize", draws, [this, coins](const std::string& account) {
        m_truth.credit(account, coins);
        return coins;
    }, false, false);
}

// The client opens a lucky box it was told was bought, for the account logged in (as
// openLuckyBox does): the service credits a prize if the account holds a box; a refusal, or an
// answer lost, leaves the credit out until its bound; a prize is read again.
void PaidSendStory::openBox(std::optional<int> send)
{
    if (send)
        m_told.boxOpened(*send);
    if (send && m_told.send(*send).price == 0)
        reached(RareOrder::FreeBoxOpened);
    const double prizes[] = {10, 300, 500};
    Draws draws(m_seed, salt(5));
    const double coins = prizes[draws.between(0, std::size(prizes) - 1)];
    const bool lost = draws.chance(15);
    creditLeaves("the lucky box", draws, [this, coins](const std::string& account) {
        if (!m_truth.openBox(account))
            return 0.0;
        m_truth.credit(account, coins);
        return coins;
    }, lost, true);
}

// Coins bought by Alipay or UnionPay, through the program's own rule (OutsidePayment). The user
// pays anywhere in the window the client allows him, now and then at its very end, or when the
// step says, or gives up;
// the service credits a payment as late as it may after that. The other program hands the result
// back once he is done, or minutes later, or never; a forged one may come at any time, and one
// that lies says paid of nothing paid or not paid of a payment made.
void PaidSendStory::pay(double coins, bool lies, int64_t doneMs)
{
    if (!m_account || !m_payment)
        return;
    Draws draws(m_seed, salt(6));
    const bool paid = draws.chance(85);
    const bool lost = draws.chance(25);
    if (lost)
        reached(RareOrder::PaymentLost);
    const std::string account = *m_account;
    const Time left = Clock::now();
    const Time window = left + simulated_paid_service::kPaymentPaidWithin;
    const Time drawn = draws.chance(20) ? window - draws.ms(0, 2000) : inside(left, window, draws);
    const Time done = doneMs < 0 ? drawn : std::min(left + std::chrono::milliseconds(doneMs), window);
    const Time credits = inside(done, done + simulated_paid_service::kLatestTake, draws);
    const Time result = draws.chance(80) ? done + draws.ms(10, 3000) : inside(left, window + std::chrono::minutes(5), draws);
    const std::string order = "payment " + std::to_string(m_payments.size() + 1);
    m_payments[order].asks = std::make_shared<Draws>(m_seed, salt(7));
    m_payments[order].paid = paid;
    if (paid)
        at(credits, [this, account, coins, order] {
            m_truth.credit(account, coins);
            m_payments[order].credited = true;
            noteOf(account + " service", "credits a payment " + coinsText(coins));
        });
    note("a payment opens");
    m_payment->opens({account, account, order, coins}, std::nullopt);
    m_paymentsBound = window + simulated_paid_service::kLatestTake;
    m_creditAnswersDue.push_back(result);
    later(result, [this, paid, lost, lies] {
        if (lost)
            return note("the result of a payment is lost");
        const bool saysPaid = paid != lies;
        note(std::string("the result of a payment: ") + (saysPaid ? "paid" : "not paid") + (lies ? ", a lie" : ""));
        if (lies)
            reached(RareOrder::PaymentLies);
        m_payment->resultCame(saysPaid ? OutsidePayment::Reported::PaidOrPending : OutsidePayment::Reported::Cancelled);
    });
}

// The service answers an ask about an order as it stands when it serves it; now and then the
// answer is lost.
void PaidSendStory::ask(const std::string& order, uint64_t payment, Time askedAt)
{
    Draws& draws = *m_payments[order].asks;
    const Time answered = askedAt + draws.ms(10, 3000);
    const Time served = inside(askedAt, answered, draws);
    const bool lost = draws.chance(10);
    auto credited = std::make_shared<bool>(false);
    at(served, [this, order, credited] { *credited = m_payments[order].credited; });
    later(answered, [this, payment, askedAt, credited, lost] {
        using Answer = OutsidePayment::Answer;
        if (m_payment)
            m_payment->answered(payment, askedAt, lost ? Answer::NoStatus : *credited ? Answer::Credited : Answer::NotCredited);
    });
}

void PaidSendStory::askAgainAt(Time at)
{
    later(at, [this, call = ++m_askAgain] {
        if (m_payment && call == m_askAgain)
            m_payment->askAgain();
    });
}

// What a payment's order told is what it showed; a result is told as what it reported. A payment
// made, or one whose coins' rise the user was told of, is never told unpaid, whatever its result said.
void PaidSendStory::tell(OutsidePayment::Told told, const OutsidePayment::Payment& payment)
{
    using Told = OutsidePayment::Told;
    const bool credited = told == Told::Credited;
    static constexpr const char* kWords[] = {"正在确认", "报告已取消", "报告失败", "余额增加了这些星币",
                                             "充值成功！", "未成功充值！", "无法确认", "无法确认，余额增加了这些星币"};
    note(std::string("told of a payment: ") + kWords[int(told)]);
    Payment& made = m_payments[payment.order];
    if (credited && !made.credited)
        m_broken.push_back(stamp(Clock::now()) + " told 充值成功！ though no coins came");
    if (told == Told::NotCredited && (made.credited || made.paid))
        m_broken.push_back(stamp(Clock::now()) + " told 未成功充值！ of a payment made");
    if (told == Told::NotCredited && made.roseTold)
        m_broken.push_back(stamp(Clock::now()) + " told 未成功充值！ after telling its coins' rise");
    made.roseTold = made.roseTold || told == Told::RoseBy;
    if (credited && m_account == payment.account) {
        BalanceReadings::changeKnown();
        readAfterChange();
    }
}

// The screen the send out was made from closes (a broadcast's page, a song's dialog): the send
// stays out, and its answer, when it comes, is news for its account.
void PaidSendStory::closeScreen()
{
    if (!m_flow->busy() || m_sending.empty() || !m_sending.rbegin()->second.item->screenCloses)
        return;
    const int send = m_sending.rbegin()->second.send;
    if (m_screenClosed.insert(send).second)
        note("closes the screen of " + m_told.send(send).what);
}

// A credit's request leaves for the account logged in; the service serves it (`serve` credits
// the account and says how much: 0 is a refusal) at a moment before its answer. A run that ended
// hears no answer: the credit was known to be out, which is all the client can know of it.
void PaidSendStory::creditLeaves(const std::string& what, Draws& draws,
                                 std::function<double(const std::string&)> serve, bool lost, bool readAfter)
{
    if (!m_account)
        return;
    const std::string account = *m_account;
    const Time left = Clock::now();
    const Time answered = left + draws.ms(10, 3000);
    const Time served = inside(left, answered, draws);
    auto coins = std::make_shared<double>(0);
    at(served, [this, account, coins, what, serve] {
        *coins = serve(account);
        noteOf(account + " service", *coins > 0 ? "credits " + what + " " + coinsText(*coins) : "refuses " + what);
    });
    note(what + " leaves");
    const auto credit = m_ledger.creditLeaves(account);
    m_creditAnswersDue.push_back(answered);
    at(answered, [this, account, coins, credit, what, lost, readAfter, run = m_run] {
        if (m_dead || m_run != run)
            return note("the answer of " + what + " finds no one to hear it");
        if (lost || *coins <= 0) {
            // As an answer with no prize in it: the balance is stale, the credit out until its bound.
            note("the answer of " + what + (lost ? " is lost" : " is a refusal"));
            return BalanceReadings::changeKnown();
        }
        note("the answer of " + what + ": " + coinsText(*coins) + " for " + account);
        // As paid_send_evidence::credited: the prize is the account's that asked.
        if (m_account == account)
            BalanceReadings::changeKnown();
        m_ledger.credited(credit, *coins);
        if (readAfter)
            readAfterChange();
    });
}

bool PaidSendStory::creditOut() const
{
    return std::any_of(m_creditAnswersDue.begin(), m_creditAnswersDue.end(), [](Time due) { return due > Clock::now(); });
}

bool PaidSendStory::sendOut(const std::optional<std::string>& account) const
{
    return std::any_of(m_answersDue.begin(), m_answersDue.end(), [&](const auto& due) {
        return (!account || due.first == *account) && due.second > Clock::now();
    });
}

// Every answer comes and every bound passes (a payment's too); then each account logs in and is
// read, every read answered now, until every entry has ended but an unknown, which the user's
// 仍然发送 ends.
void PaidSendStory::end(Time last)
{
    runUntil(last + std::chrono::minutes(5));
    // A payment's credit may be out far longer than a send.
    if (m_paymentsBound)
        runUntil(*m_paymentsBound);
    noteOf("-", "every answer came and every bound passed: each account logs in and is read until its entries end");
    m_ending = true;
    for (const char* account : kStoryAccounts) {
        if (m_dead)
            relaunch(account);
        login(account);
        for (int reads = 0; reads < kEndReads && m_ledger.looksAt(account); ++reads) {
            runUntil(Clock::now() + kEndReadEvery);
            read("at the end:");
            runUntil(Clock::now() + PaidSendFlow::kReadLimit);
        }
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

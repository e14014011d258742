#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "service/PaidSendEvidence.h"
#include "service/PaidSendLedger.h"
#include "service/PaidSendWatch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

// What PaidSend decides of the one paid send out, with no request, alert or timer of its own:
// it hears what happened (the user asks to send, a reading came back, the send's answer came,
// a watch read is due, the account changed, the user answered a question) and tells its host
// what to do (read the balance or 仓库, let the request leave, ask, start a timer, tell the screen),
// keeping the send's entry in the ledger and its watch after a lost answer. Every callback of
// the host for a send carries that send's number, and what comes back of it names it: what
// comes back for a send that ended is dropped. A host may answer a read from inside the call
// that asked for it (a visitor's read fails at once).
class PaidSendFlow {
public:
    struct Update {
        enum Kind {
            Answered,   // the service answered or refused, or the send never left: `reply` / `error`
            Confirming, // the answer was lost and the balance is watched: no send is offered as safe
            Taken,      // it went through: the screen does as after an answered send
            NotTaken,   // nothing was spent over the whole watch: a later take is told when seen
            Unknown,    // the balance cannot tell: the account's next send goes only once the user confirms
            Withdrawn,  // nothing more to show: the user kept the send back at a warning, news of
                        // an earlier send was told just before it would leave (nothing left: its
                        // `message` says so, to be told beside that news), its account logged out
                        // while it was out (the send stays with that account), or its screen
                        // closed before its answer came (the answer is news for its account)
        } kind;
        std::optional<std::string> reply;
        std::optional<lumora::Error> error;
        std::string message; // for the kinds after a lost answer: what failed, then what became of the send
    };
    using Listener = std::function<void(const Update&)>;

    // What the user sends, as he is told of it, its price, and its room line ("" for none).
    struct Request {
        std::string what;
        double price = 0;
        std::string echo;
        std::optional<std::string> luckyBox = std::nullopt; // a lucky box's send: the room it opens in
        // Whether the screen that waits for its answer still shows; none: it shows wherever the user is.
        std::function<bool()> shown = {};
        // A send from 仓库: its item and how many, which readings of 仓库 weigh.
        std::optional<PaidSendLedger::Entry::Stock> stock = std::nullopt;
    };

    // The question before a send: 取消 withdraws it, 仍然发送 lets it go on.
    struct Question {
        std::string title;
        std::string message;
        std::string naming; // the earlier send it names, "" for none
    };

    enum class Timer { WatchRead, WatchEnd };

    class Host {
    public:
        virtual ~Host() = default;
        // A send is out (busy), or none is any more: its timers and reads end with it.
        virtual void started() = 0;
        virtual void ended() = 0;
        // The reading the send leaves on: answered by balanceRead / balanceReadFailed; for a send
        // from 仓库, of 仓库, answered by storageRead / storageReadFailed once the evidence heard it.
        virtual void readToLeave(uint64_t send) = 0;
        virtual void readStorageToLeave(uint64_t send) = 0;
        // A change the service confirmed: the balance is stale until read again.
        virtual void readAfterChange() = 0;
        // A read of the watch, given up after kReadLimit: of the balance, or for a send from 仓库, of 仓库.
        virtual void readForWatch() = 0;
        virtual void readStorageForWatch() = 0;
        virtual void startTimer(uint64_t send, Timer timer, lumora::Clock::TimePoint at) = 0;
        // The evidence hears the balance from now on: the send's entry is about to be kept.
        virtual void hearReadings() = 0;
        // The request leaves: its answer comes back by answered(send, entry, ...).
        virtual void post(uint64_t send, uint64_t entry) = 0;
        virtual void ask(uint64_t send, const Question& question) = 0;
        // The answer of a send no screen waits for any more, which the evidence tells.
        virtual void answeredAway(uint64_t entry, bool taken) = 0;

        // How many times the evidence told the user news of his sends (paid_send_evidence::newsTold).
        virtual uint64_t newsTold() const = 0;
        virtual bool balanceIsCurrent() const = 0;
        virtual double balanceShown() const = 0;
        // The room entered, which shows the user's paid lines, or nullptr.
        virtual const void* listeningRoom() const = 0;
    };

    // When the balance is read after a lost answer, counted from the failure: at once; 20 s on,
    // twice the delay of a gateway that answers 500 and passes the send on 10 s later; and 60 s
    // on, as long again as the client waits for an answer, for a service that takes the send
    // after the client gave up. Each read gives up after kReadLimit, and the watch ends then.
    static constexpr lumora::Clock::Duration kReadTimes[] = {std::chrono::seconds(0), std::chrono::seconds(20),
                                                            PaidSendLedger::kServiceAnswersWithin};
    static constexpr std::chrono::milliseconds kReadLimit{8000};
    // What a screen keeps showing while the balance is watched.
    static constexpr const char* kConfirming = "正在确认是否已发送";

    PaidSendFlow(PaidSendLedger& ledger, Host& host) : m_ledger(ledger), m_host(host) {}

    // The user asks for a send of `account`: its number, or none when another is out.
    std::optional<uint64_t> send(Request request, Listener listener, const std::string& account);
    void balanceRead(uint64_t send);
    void balanceReadFailed(uint64_t send);
    void storageRead(uint64_t send);
    void storageReadFailed(uint64_t send);
    void questionAnswered(uint64_t send, bool anyway);
    // The answer of the request `post` let leave: a reply, or how it failed.
    void answered(uint64_t send, uint64_t entry, const std::optional<std::string>& reply,
                  const std::optional<lumora::Error>& error);
    void timerDue(uint64_t send, Timer timer);
    // After every piece of evidence the ledger took in (a reading, or nothing for a line or a room
    // left), and after the news it told: a question still up then gives way to that news.
    void looked(const std::optional<paid_send_evidence::Reading>& reading);
    // The account logged in now ("" for none).
    void accountChanged(const std::string& account);
    // Drops the send out; nothing that comes back for it is heard.
    void reset();

    bool busy() const { return m_out.has_value(); }
    const Request* sending() const { return m_out ? &m_out->request : nullptr; }
    // Whether the question of `send` waits for the user's answer.
    bool asks(uint64_t send) const { return m_out && m_out->number == send && m_out->asking != Asking::Nothing; }
    // Whether the question asked is whether to send what can't be kept.
    bool asksToSendUnkept() const { return m_out && m_out->asking == Asking::Unkept; }

    // Whether the service may have taken a send that failed so: not when it refused it (a
    // status and an error of its own), nor when no connection could be made.
    static bool mayHaveBeenTaken(const lumora::Error& error);

private:
    enum class Asking { Nothing, Warning, Unkept };
    struct Out {
        Out(uint64_t number, Request request, Listener listener, std::string account)
            : number(number), request(std::move(request)), listener(std::move(listener)), account(std::move(account))
        {
        }
        uint64_t number;
        Request request;
        Listener listener;
        std::string account;
        lumora::Clock::TimePoint sentAt;
        std::optional<uint64_t> entry; // its entry in the ledger, from just before it leaves
        bool left = false;             // its request is on its way, or answered
        std::optional<lumora::Error> failure;
        std::optional<PaidSendWatch> watch;
        std::optional<double> shownCoins; // the balance the last Confirming showed
        uint64_t newsBefore = 0;          // the news told when the user chose to send
        std::set<uint64_t> warnedBefore;  // the account's entries that warned when the user chose to send
        Asking asking = Asking::Nothing;
    };

    Out* current(uint64_t send);
    void finish(Update update);
    void settleEntry(const Out& out, Update::Kind kind);
    Update afterLoss(Update::Kind kind, const std::string& what) const;
    // The send does not leave: news of an earlier send was told after the user chose to send.
    Update heldBack() const;
    void decide(uint64_t send, bool ended);
    void tellConfirming(Out& out, double coins);
    void watch(uint64_t send, const lumora::Error& error);
    void post(uint64_t send);
    void ask(uint64_t send, Asking asking, Question question);
    void askAbout(uint64_t send, const PaidSendLedger::Entry& warning);
    void leave(uint64_t send);
    void leaveOnFreshReading(uint64_t send);
    // The reading it was to leave on is in (`upToDate`: it holds every change known) or failed.
    void leavingReadIn(uint64_t send, bool upToDate);
    void leavingReadFailed(uint64_t send, const std::string& unread);

    PaidSendLedger& m_ledger;
    Host& m_host;
    std::optional<Out> m_out;
    uint64_t m_sends = 0; // the number of the last send asked for
};

#pragma once
#include "LedgerUnderTest.h"
#include "PaidSendTold.h"
#include "SimulatedPaidService.h"
#include "service/OutsidePayment.h"
#include "service/PaidSendFlow.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the user does, at a time from the story's start.
struct StoryStep {
    enum Kind { Send, Look, Elsewhere, Prize, Pay, Logout, Login, Kill, EnterRoom, LeaveRoom, FreeSend, CloseScreen,
                Hiccup, StorageElsewhere } kind = Send;
    int64_t atMs = 0;
    int item = 0;         // Send, FreeSend, StorageElsewhere: of kStoryItems
    int count = 1;        // FreeSend: how many, one after another; StorageElsewhere: how many gifts another
                          // device sends from 仓库, or all it holds where it holds fewer
    bool anyway = true;   // Send: the answer to a question before it, given after answerMs
    int64_t answerMs = 0;
    std::string account;  // Elsewhere, StorageElsewhere, Login, Kill (the account the relaunch logs in)
    double coins = 0;     // Elsewhere, Prize, Pay
    int64_t relaunchMs = 0; // Kill
    bool lies = false;      // Pay: the result handed back says the opposite of what was paid
    int64_t doneMs = -1;    // Pay: the user is done paying this long after it opens; drawn where negative
    int64_t lastsMs = 0;    // Hiccup: the room's chat loses every line it would show for this long
};

struct StoryItem {
    const char* what;
    double price;
    const char* echo;  // its room line, "" for none
    bool screenCloses; // its screen may close while it is out (a gift's panel tells wherever the user is)
    // A gift: its item in 仓库, how many a send of it sends, and how many another device sends at
    // once, never a sum of a send's own: a reading of 仓库 may hold that one's use beside a send's
    // fall, but never as a fall by the send's count alone.
    int gift = 0;
    int count = 0;
    int countElsewhere = 0;
};
inline constexpr StoryItem kStoryItems[] = {
    {"广播", 500, "broadcast\nhi", true},
    {"点歌《晚风》", 300, "", true},
    {"玫瑰×10", 300, "gift\n101\n10", false, 101, 10, 3},
    {"幸运宝箱", 100, "gift\n102\n1", false, 102, 1, 2},
};
// A lucky box: once told taken, the client opens it, and the service credits its prize. The
// uniform stories send every item before it, and get their prizes unasked.
inline constexpr int kLuckyBoxItem = 3;
inline constexpr const char* kStoryAccounts[] = {"A", "B"};

// The rare orders of events that the faults need, which the leaning stories make common.
enum class RareOrder { KillWhileOut, KillWhileCreditOut, LogoutWhileOut, Anyway, CreditOut, ElsewhereWhileOut, ReadCrossesAnswer,
                       LineAfterRoomLeft, TakenAfterRoomLeft, LateLineOfUnknown, NewsWhileAsked, BoxSent,
                       BoxOpenedByNews, OutsideRoom, OutsideRoomThenEntered, LateLine, FreeBoxOpened, PaymentLost,
                       AnsweredAfterScreenClosed, KillWithEightLinesOwed, StorageReadingTellsTaken, LineWhileLostOwed,
                       PaymentLies, StorageUsedAsASend, StorageRunOut };
inline constexpr const char* kRareOrders[] = {
    "a kill while a send is out",
    "a kill while a credit is out",
    "a logout while a send is out",
    "仍然发送 to a question naming a send",
    "a send's deciding read leaves while a credit is out",
    "another device moves while a send is out",
    "a read crosses a send's answer",
    "a send's line comes after its room was left",
    "a send is answered taken after its room was left",
    "a send's line comes after it was told 发送结果未知 or sent again",
    "news is told while a question waits",
    "a lucky box sent in the story is opened",
    "a lucky box told taken by news is opened",
    "a send with a room line leaves outside a room",
    "a send with a room line leaves outside a room, which is entered while it is out",
    "a send's line shows more than 3 s after its take",
    "a lucky box sent from 仓库 is opened",
    "a payment's answer is lost",
    "a send's answer comes after its screen closed",
    "a kill while eight lines are owed",
    "a reading of 仓库 tells a send from it taken",
    "a line shows while another of its shape, lost in the room, is owed",
    "a payment's result lies",
    "another device sends a send's count of a 仓库 gift after a send of it left",
    "a send from 仓库 leaves with its gift run out",
};

// One story on the manual clock: the simulated service, and the client as PaidSendFlow decides
// of its sends (hosted here as PaidSend hosts it, with the service's requests, the story's
// timers and the user's answers) and as PaidSendEvidence and BalanceLooks hear and read, driving
// the real ledger and balance readings. What the user is told is recorded, and checked against
// the truth once every answer came and every bound passed.
class PaidSendStory : private PaidSendFlow::Host, private OutsidePayment::Client {
public:
    PaidSendStory(uint64_t seed, bool logging);
    ~PaidSendStory() override;

    void play(const std::vector<StoryStep>& script);
    // The invariants the story broke, each in a line.
    const std::vector<std::string>& broken() const { return m_broken; }
    // A line per event, with its time: empty unless logging.
    const std::vector<std::string>& log() const { return m_log; }
    // The rare orders of events the story reached (a kill while a send is out, say): what the
    // leaning stories are for, counted to show they reach them.
    const std::set<std::string>& orders() const { return m_orders; }

private:
    using Time = simulated_paid_service::Time;
    using Draws = simulated_paid_service::Draws;
    // A send the flow took: which of the story's, and its item.
    struct Sending {
        int send;
        const StoryItem* item;
        double price; // none for a gift from 仓库
        bool brisk;   // of a run of gifts from 仓库, which the service keeps up with
        bool fromStorage;
    };

    void at(Time when, std::function<void()> event);
    // An event of the client's: nothing if the run it belongs to ended.
    void later(Time when, std::function<void()> event);
    void runUntil(Time end);
    // A line of the log: what the client did or heard, as the account logged in.
    void note(const std::string& line);
    void noteOf(const std::string& who, const std::string& line);
    std::string stamp(Time when) const;
    uint64_t salt(int purpose) const;
    void step(const StoryStep& step);

    // The client.
    void read(const std::string& why, std::function<void()> arrived = {}, std::function<void()> failed = {},
              int reads = 1, bool brisk = false);
    void heard(double coins, Time asOf);
    // A read of 仓库: the panel's drops its answer once the panel read again. `arrived` once its
    // reading was told, else `failed`.
    void readStorage(const std::string& why, bool byPanel = false, std::function<void()> arrived = {},
                     std::function<void()> failed = {}, bool brisk = false);
    // Another device of the account sends gifts from its 仓库, now and then, when it moves coins.
    void storageUsedElsewhere(const std::string& account);
    void told(const std::vector<LedgerUnderTest::Told>& news, const std::optional<paid_send_evidence::Reading>& reading);
    void tell(const std::vector<LedgerUnderTest::Told>& told);
    void openBoxesToldTaken(const std::vector<LedgerUnderTest::Told>& told);
    void tellOfTakes(const std::vector<LedgerUnderTest::Told>& told);
    void send(const StoryStep& step);
    // The user asks for `item`, bought or from 仓库: through the flow alike.
    void send(const StoryStep& step, const StoryItem& item, bool fromStorage);
    void updated(int send, const PaidSendFlow::Update& update);
    void showLine(const std::string& account, const std::string& echo, const std::string& what, Time when);
    // The user taps 仓库's send button until `left` more gifts went, or gives up.
    void freeSend(const StoryStep& step, int left, int taps);
    // The client opens a lucky box: the one a send of the story's bought, or one from 仓库.
    void openBox(std::optional<int> send);
    void pay(double coins, bool lies, int64_t doneMs);
    // Another device sends gifts from the account's 仓库, as many as the step says or all it holds.
    void storageElsewhere(const StoryStep& step);
    // What the payment's rule does, as outside_payment_credit does it.
    void ask(const std::string& order, uint64_t payment, Time askedAt) override;
    void askAgainAt(Time at) override;
    void tell(OutsidePayment::Told told, const OutsidePayment::Payment& payment) override;
    void closeScreen();
    void answer(uint64_t send, uint64_t entry, const simulated_paid_service::SendFate& fate);

    // What the flow does, as PaidSend does it.
    void started() override {}
    void ended() override {}
    void readToLeave(uint64_t send) override;
    void readStorageToLeave(uint64_t send) override;
    void readAfterChange() override;
    void readForWatch() override { read("the watch:"); }
    void readStorageForWatch() override { readStorage("the watch:"); }
    void startTimer(uint64_t send, PaidSendFlow::Timer timer, Time at) override;
    void hearReadings() override {}
    void post(uint64_t send, uint64_t entry) override;
    void ask(uint64_t send, const PaidSendFlow::Question& question) override;
    void answeredAway(uint64_t entry, bool taken) override;
    uint64_t newsTold() const override { return m_newsTold; }
    bool balanceIsCurrent() const override;
    double balanceShown() const override;
    const void* listeningRoom() const override;

    void login(const std::string& account);
    void logout();
    void leaveRoom();
    void kill(const StoryStep& step);
    void relaunch(const std::string& account);
    void prize(double coins);
    void creditLeaves(const std::string& what, Draws& draws, std::function<double(const std::string&)> serve, bool lost,
                      bool readAfter);
    void reached(RareOrder order) { m_orders.insert(kRareOrders[int(order)]); }
    bool sendOut(const std::optional<std::string>& account = std::nullopt) const;
    bool creditOut() const;
    void everyMinute(Time until);
    void end(Time from);

    uint64_t m_seed;
    bool m_logging;
    Time m_start;
    simulated_paid_service::Truth m_truth;
    std::multimap<Time, std::function<void()>> m_queue;
    LedgerUnderTest m_ledger;
    PaidSendTold m_told;
    int m_run = 0; // which run of the client, after kills
    bool m_dead = false;
    bool m_ending = false; // every account is read at the end: each read is answered
    std::optional<std::string> m_account;
    bool m_inRoom = false;
    std::optional<PaidSendFlow> m_flow; // none while the client is killed
    std::map<uint64_t, Sending> m_sending; // by the flow's number, in this run
    std::map<uint64_t, int> m_sendOfEntry; // the story's send of each ledger entry the flow made
    StoryStep m_asked;                     // the send asked for last: how the user answers its question
    Time m_leaveReadLeft;                  // when the read the send out is to leave on left
    bool m_brisk = false;                  // the send asked for last is of a run of gifts from 仓库
    uint64_t m_panelReads = 0;             // how many times 仓库's panel read it
    uint64_t m_newsTold = 0; // how many times news was told the user
    std::vector<std::string> m_log;
    std::vector<std::string> m_broken;
    std::set<std::string> m_orders;
    // What the rare orders are seen by.
    std::multimap<std::string, Time> m_answersDue; // when each send's answer comes, by account
    std::vector<Time> m_creditAnswersDue;           // when each credit's answer comes
    std::vector<Time> m_outsideAnswersDue;          // of the sends with a line that left outside the room
    std::set<int> m_sentInRoom;                     // the story's sends with a line that left in the room
    std::set<int> m_unknownOrWaived;                // told 发送结果未知, or named at 仍然发送
    std::optional<uint64_t> m_questionUp;           // the send whose question was asked last
    std::set<int> m_screenClosed;                   // the story's sends whose screens were closed while out
    std::vector<Time> m_linesDue;                   // when each line of a send the service takes shows
    Time m_linesLostUntil;                          // the room's chat loses every line until then
    struct LostLine {
        std::string account;
        std::string echo;
        Time owedUntil; // the latest its line could have shown
    };
    std::vector<LostLine> m_linesLost;
    struct StorageSend {
        std::string account;
        int gift;
        Time leftAt;
    };
    std::vector<StorageSend> m_storageSendsLeft;
    std::optional<Time> m_paymentsBound;            // the last payment's credit is out until then, at most
    std::optional<OutsidePayment> m_payment;        // the client's payment rule, none while it is killed
    struct Payment {
        bool paid = false;          // the user paid it
        bool credited = false;      // the service credited its coins
        bool roseTold = false;      // the user was told the balance rose by its coins
        std::shared_ptr<Draws> asks; // the fates of the asks about its order
    };
    std::map<std::string, Payment> m_payments; // by order
    uint64_t m_askAgain = 0;                   // the rule's call still due to ask again
};

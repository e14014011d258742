#pragma once
#include "LedgerUnderTest.h"
#include "PaidSendTold.h"
#include "SimulatedPaidService.h"
#include "service/PaidSendFlow.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the user does, at a time from the story's start.
struct StoryStep {
    enum Kind { Send, Look, Elsewhere, Prize, Logout, Login, Kill, EnterRoom, LeaveRoom, FreeSend } kind = Send;
    int64_t atMs = 0;
    int item = 0;         // Send, FreeSend: of kStoryItems
    bool anyway = true;   // Send: the answer to a question before it, given after answerMs
    int64_t answerMs = 0;
    std::string account;  // Elsewhere, Login, Kill (the account the relaunch logs in)
    double coins = 0;     // Elsewhere, Prize
    int64_t relaunchMs = 0; // Kill
};

struct StoryItem {
    const char* what;
    double price;
    const char* echo; // its room line, "" for none
};
inline constexpr StoryItem kStoryItems[] = {
    {"广播", 500, "broadcast\nhi"},
    {"点歌《晚风》", 300, ""},
    {"玫瑰×10", 300, "gift\n101\n10"},
};
inline constexpr const char* kStoryAccounts[] = {"A", "B"};

// One story on the manual clock: the simulated service, and the client as PaidSendFlow decides
// of its sends (hosted here as PaidSend hosts it, with the service's requests, the story's
// timers and the user's answers) and as PaidSendEvidence and BalanceLooks hear and read, driving
// the real ledger and balance readings. What the user is told is recorded, and checked against
// the truth once every answer came and every bound passed.
class PaidSendStory : private PaidSendFlow::Host {
public:
    PaidSendStory(uint64_t seed, bool logging);
    ~PaidSendStory() override;

    void play(const std::vector<StoryStep>& script);
    // The invariants the story broke, each in a line.
    const std::vector<std::string>& broken() const { return m_broken; }
    // A line per event, with its time: empty unless logging.
    const std::vector<std::string>& log() const { return m_log; }

private:
    using Time = simulated_paid_service::Time;
    // A send the flow took: which of the story's, and its item.
    struct Sending {
        int send;
        const StoryItem* item;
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
              int reads = 1);
    void heard(double coins, Time asOf);
    void told(const std::vector<LedgerUnderTest::Told>& news, const std::optional<paid_send_evidence::Reading>& reading);
    void tell(const std::vector<LedgerUnderTest::Told>& told);
    void tellOfTakes(const std::vector<LedgerUnderTest::Told>& told);
    void send(const StoryStep& step);
    void updated(int send, const PaidSendFlow::Update& update);
    void showLine(const std::string& account, const std::string& echo, const std::string& what, Time when);
    void freeSend(const StoryItem& item);
    void answer(uint64_t send, uint64_t entry, const simulated_paid_service::SendFate& fate);

    // What the flow does, as PaidSend does it.
    void started() override {}
    void ended() override {}
    void readToLeave(uint64_t send) override;
    void readAfterChange() override;
    void readForWatch() override { read("the watch:"); }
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
    uint64_t m_newsTold = 0; // how many times news was told the user
    std::vector<std::string> m_log;
    std::vector<std::string> m_broken;
};

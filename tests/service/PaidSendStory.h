#pragma once
#include "LedgerUnderTest.h"
#include "PaidSendTold.h"
#include "SimulatedPaidService.h"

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

// One story on the manual clock: the simulated service, and the client as PaidSend and
// BalanceLooks make its decisions (the send out, its watch, the reads, the account and the room),
// driving the real ledger, watch and balance readings. What the user is told is recorded, and
// checked against the truth once every answer came and every bound passed.
class PaidSendStory {
public:
    PaidSendStory(uint64_t seed, bool logging);
    ~PaidSendStory();

    void play(const std::vector<StoryStep>& script);
    // The invariants the story broke, each in a line.
    const std::vector<std::string>& broken() const { return m_broken; }
    // A line per event, with its time: empty unless logging.
    const std::vector<std::string>& log() const { return m_log; }

private:
    using Time = simulated_paid_service::Time;
    struct Out {
        int send;
        const StoryItem* item;
        uint64_t generation;
        std::string account;
        std::optional<uint64_t> entry = std::nullopt;
        std::optional<PaidSendWatch> watch = std::nullopt;
        uint64_t newsBefore = 0; // the news told when the user asked for it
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
    void read(const std::string& why, std::function<void()> arrived = {}, std::function<void()> failed = {});
    void heard(double coins, Time asOf);
    void looked(std::optional<std::pair<double, Time>> reading);
    void tell(const std::vector<LedgerUnderTest::Told>& told);
    void tellOfTakes(const std::vector<LedgerUnderTest::Told>& told);
    void send(const StoryStep& step);
    bool current(uint64_t generation) const { return m_out && m_out->generation == generation; }
    void leaveOnCurrentBalance(uint64_t generation);
    void readThenLeave(uint64_t generation);
    void leave(uint64_t generation, Time readLeft);
    void showLine(const std::string& account, const std::string& echo, const std::string& what, Time when);
    void freeSend(const StoryItem& item);
    void answer(int send, uint64_t generation, uint64_t entry, const simulated_paid_service::SendFate& fate);
    void watch(uint64_t generation);
    void decide(uint64_t generation, bool ended);
    void readAfterChange();
    void accountChanged();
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
    std::optional<std::string> m_account;
    bool m_inRoom = false;
    std::optional<Out> m_out;
    uint64_t m_generation = 0;
    uint64_t m_newsTold = 0; // how many times news was told the user
    std::vector<std::string> m_log;
    std::vector<std::string> m_broken;
};

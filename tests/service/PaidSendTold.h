#pragma once
#include "SimulatedPaidService.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Every paid send of a story and everything the user was told of it, checked against what the
// service did. Sends are named "广播#3": the item, and which send of the story it is.
class PaidSendTold {
public:
    using Time = simulated_paid_service::Time;
    enum class Kind { Taken, NotCharged, NotSent, Unknown, MayBe };

    struct Send {
        std::string account;
        std::string item;
        std::string what;
        double price = 0;
        Time decidedAt;                // the user asked for it
        std::optional<Time> leftAt;
        Time balanceReadLeft;          // the reading it left on
        bool box = false;              // a lucky box: the client opens it once told it was taken
        // A gift from 仓库: its item and count, and when the reading of 仓库 it is weighed against
        // left (none where no reading of 仓库 tells of it).
        int gift = 0;
        int count = 0;
        std::optional<Time> storageReadLeft;
    };

    // The send's index; its name is send(index).what.
    int decided(const std::string& account, const std::string& item, double price, Time at, bool box = false);
    void left(int send, Time at, Time balanceReadLeft);
    void weighedAgainst(int send, int gift, int count, std::optional<Time> storageReadLeft);
    const Send& send(int index) const { return m_sends.at(size_t(index)); }
    std::optional<int> sendNamed(const std::string& what) const;

    // `shown` false: what the model decided, which a screen closed since showed nobody.
    void told(int send, Kind kind, Time at, bool shown = true);
    // The client heard the service's answer: taken.
    void takeHeard(int send) { m_takesHeard.push_back(send); }
    // The client opens the lucky box the send bought.
    void boxOpened(int send) { ++m_boxesOpened[send]; }
    // 仍然发送, to a question naming `what`.
    void answeredAnyway(const std::string& what, Time at);

    // The model's invariants, a line for each break: never "目前未扣费" or "未发送" of a send the
    // service took, nor "已成功" of one it had not taken by then; no send taken twice unless the user was told
    // of the first take before asking for the second, or answered 仍然发送 to a question naming
    // it; every take the client heard is told; a lucky box told taken is opened once, and none twice.
    // The evidence has two blind spots, and only they excuse what the model says. Another device of
    // the account moved coins by whole hundreds, as prices and their sums do, or sent from 仓库
    // exactly a gift's count of its item, between the reading a send left on (of 仓库, for a gift
    // from it) and the first word of its outcome ("可能已扣费" is none: its watch still runs): the
    // reading cannot tell that move from the send's take, so what the model says of that send is
    // accepted. And such an accepted error of a priced send is then in the balance as known: to the
    // sends after it, it is a move the client cannot see (its price where it was told taken, its
    // take where it was not). A credit whose answer was never heard is no blind spot: its request
    // was known to be out.
    std::vector<std::string> broken(const simulated_paid_service::Truth& truth,
                                    const std::function<std::string(Time)>& stamp) const;

    static const char* words(Kind kind);

private:
    struct Word {
        int send;
        Kind kind;
        Time at;
        bool shown;
    };
    bool toldTaken(int send, std::optional<Time> by = std::nullopt) const;
    struct Anyway {
        std::string item;
        Time at;
    };
    using Moves = std::vector<simulated_paid_service::Truth::Move>;
    using StorageMoves = std::vector<simulated_paid_service::Truth::StorageMove>;
    bool blurred(int send, const Moves& unseen, const StorageMoves& storageMoves) const;
    // Another device's moves, and the errors they excuse as moves of their own.
    Moves unseenMoves(const simulated_paid_service::Truth& truth) const;
    bool wrong(const Word& word, const simulated_paid_service::Truth& truth) const;
    bool warnedOf(int first, int second) const;

    std::vector<Send> m_sends;
    std::map<std::string, int> m_byWhat;
    std::vector<Word> m_words;
    std::vector<Anyway> m_anyway;
    std::vector<int> m_takesHeard;
    std::map<int, int> m_boxesOpened;
};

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
    };

    // The send's index; its name is send(index).what.
    int decided(const std::string& account, const std::string& item, double price, Time at);
    void left(int send, Time at, Time balanceReadLeft);
    const Send& send(int index) const { return m_sends.at(size_t(index)); }
    std::optional<int> sendNamed(const std::string& what) const;

    void told(int send, Kind kind, Time at);
    // 仍然发送, to a question naming `what`.
    void answeredAnyway(const std::string& what, Time at);

    // The model's invariants, a line for each break: never "目前未扣费" or "未发送" of a send the
    // service took, nor "已成功" of one it did not; no send taken twice unless the user was told
    // of the first take before asking for the second, or answered 仍然发送 to a question naming
    // it. Where coins moved unseen by the client (another device, a prize whose answer was lost)
    // by a price (or a sum of prices) between the reading a send left on and the first word of
    // its outcome, the balance cannot tell the stories apart: whatever the model says of that
    // send is accepted.
    std::vector<std::string> broken(const simulated_paid_service::Truth& truth,
                                    const std::function<std::string(Time)>& stamp) const;

    static const char* words(Kind kind);

private:
    struct Word {
        int send;
        Kind kind;
        Time at;
    };
    struct Anyway {
        std::string item;
        Time at;
    };
    bool blurred(int send, const simulated_paid_service::Truth& truth) const;
    bool warnedOf(int first, int second) const;

    std::vector<Send> m_sends;
    std::map<std::string, int> m_byWhat;
    std::vector<Word> m_words;
    std::vector<Anyway> m_anyway;
};

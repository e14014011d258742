#pragma once
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The service behind the paid-send property test, which knows what the client can only infer:
// each account's coins and 仓库, moved by the sends it takes, the prizes it credits (a lucky box
// it sold, once opened) and another device of the account, and the fate of every request. Each request
// draws its fate from a stream of its own, so that a story with one step fewer leaves the
// others' fates as they were.
namespace simulated_paid_service {

using Time = lumora::Clock::TimePoint;
using std::chrono::milliseconds;

// A splitmix64 stream: the same numbers from a seed on every platform and library.
class Draws {
public:
    explicit Draws(uint64_t seed) : m_state(seed) {}
    Draws(uint64_t seed, uint64_t salt) : m_state(seed * 0x9E3779B97F4A7C15ull ^ (salt + 0x632BE59BD9B4E019ull)) {}

    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int64_t between(int64_t low, int64_t high) { return low + int64_t(next() % uint64_t(high - low + 1)); }
    bool chance(int percent) { return between(0, 99) < percent; }
    milliseconds ms(int64_t low, int64_t high) { return milliseconds(between(low, high)); }

private:
    uint64_t m_state;
};

// A moment the service acts at, strictly inside (from, to): half a millisecond off the grid the
// client's events lie on, so that no service moment ties with a client's.
inline Time inside(Time from, Time to, Draws& draws)
{
    const auto span = std::chrono::duration_cast<milliseconds>(to - from).count();
    return from + milliseconds(span > 1 ? draws.between(0, span - 1) : 0) + std::chrono::microseconds(500);
}

// What the client assumes of the service (PaidSendFlow::kReadTimes, PaidSendLedger::kServiceMayTakeFor):
// an answer comes within 60 s or the client gives up; a send whose answer was lost is taken, if
// ever, no later than kLatestTakeAfterFailure after the client's request failed (a gateway's 500
// passes it on within seconds; one taken after a time-out, within as long again as the client
// waited), and so never later than kLatestTake after it left.
inline constexpr std::chrono::seconds kLatestTake{120};
inline constexpr std::chrono::seconds kLatestTakeAfterFailure{60};
// A payment made outside the client (Alipay, UnionPay) is paid, if ever, within this of its
// opening, and credited within kLatestTake of being paid (PaidSendLedger::kOutsidePaymentMayCreditFor).
inline constexpr std::chrono::minutes kPaymentPaidWithin{15};

// How long after its take a send's line shows in the room: at once mostly, and late now and then,
// anywhere inside the delay the client allows (PaidSendLedger::kLineShowsWithin).
inline constexpr std::chrono::seconds kLineShowsWithin{10};
inline milliseconds lineDelay(Draws& draws)
{
    return draws.chance(60) ? draws.ms(100, 3000) : draws.ms(3000, kLineShowsWithin.count() * 1000 - 1);
}

struct SendFate {
    bool takes = false;     // if the account holds the price then
    Time decidesAt;         // when the service takes or refuses it
    Time answerAt;          // when the client hears: the answer, or a failure
    bool answerLost = false; // a failure that may hide a take
    bool unreachable = false; // the connection never made: the client knows it did not leave
};

// A service that keeps up with a run of taps on 仓库's send button: each answered within moments,
// and taken but now and then, its line shown late in the delay the client allows.
inline SendFate drawBriskSend(Time left, Draws& draws)
{
    SendFate fate;
    fate.answerAt = left + draws.ms(20, 300);
    fate.decidesAt = inside(left, fate.answerAt, draws);
    fate.takes = draws.chance(95);
    return fate;
}
inline milliseconds lateLineDelay(Draws& draws) { return draws.ms(3000, kLineShowsWithin.count() * 1000 - 1); }

inline SendFate drawSend(Time left, Draws& draws)
{
    SendFate fate;
    const int kind = int(draws.between(0, 99));
    if (kind < 8) {
        fate.unreachable = true;
        fate.answerAt = left + draws.ms(1, 2000);
        fate.decidesAt = fate.answerAt;
        return fate;
    }
    if (kind < 50) {
        fate.answerAt = left + (draws.chance(60) ? draws.ms(2, 3000) : draws.ms(3000, 59000));
        fate.decidesAt = inside(left, fate.answerAt, draws);
        fate.takes = draws.chance(80);
        return fate;
    }
    fate.answerLost = true;
    fate.answerAt = left + (draws.chance(50) ? draws.ms(1, 5000) : draws.ms(5000, 60000));
    fate.decidesAt = inside(left, std::min(fate.answerAt + kLatestTakeAfterFailure, left + kLatestTake), draws);
    fate.takes = draws.chance(55);
    return fate;
}

struct ReadFate {
    bool answered = true; // else it fails at the read's limit
    Time servedAt;        // the balance it holds is the one at this moment
    Time answerAt;
};

// As the brisk service answers a read before a send of the run.
inline ReadFate drawBriskRead(Time left, Draws& draws)
{
    ReadFate fate;
    fate.answerAt = left + draws.ms(10, 300);
    fate.servedAt = inside(left, fate.answerAt, draws);
    return fate;
}

// `mayFail` false: one in twenty that would have failed is answered at once instead.
inline ReadFate drawRead(Time left, Draws& draws, std::chrono::milliseconds limit, bool mayFail = true)
{
    ReadFate fate;
    const int kind = int(draws.between(0, 99));
    fate.answered = kind >= 5 || !mayFail;
    fate.answerAt = left + (!fate.answered ? limit : kind < 85 ? draws.ms(10, 3000) : draws.ms(3000, limit.count() - 1));
    fate.servedAt = inside(left, fate.answerAt, draws);
    return fate;
}

// Each account's coins and 仓库 as the service holds them, and every move the client cannot know of.
class Truth {
public:
    struct Move {
        std::string account;
        double coins;
        Time at;
    };
    // How many of an item 仓库 holds, by item.
    using Stock = std::map<int, int>;
    struct Gift {
        int item;
        int count;
    };
    // Gifts another device sent from the account's 仓库.
    struct StorageMove {
        std::string account;
        Gift gift;
        Time at;
    };

    Truth(const std::map<std::string, double>& coins, const Stock& stock) : m_coins(coins)
    {
        for (const auto& [account, _] : coins)
            m_stock[account] = stock;
    }
    double coins(const std::string& account) const { return m_coins.at(account); }
    const Stock& stock(const std::string& account) const { return m_stock.at(account); }
    // A send is taken only while the account holds its price, or the gifts it sends from 仓库.
    bool take(int send, const std::string& account, double price, Time at, std::optional<Gift> gift = std::nullopt)
    {
        if (m_coins.at(account) < price || (gift && !useStock(account, *gift)))
            return false;
        m_coins[account] -= price;
        m_taken[send] = at;
        return true;
    }
    // Another device sends gifts from the account's 仓库, if it holds them.
    bool usedElsewhere(const std::string& account, Gift gift) { return useStock(account, gift); }
    // Another device sends as many of the gift as it holds, `gift.count` at most: how many it sent.
    int sentElsewhere(const std::string& account, Gift gift, Time at)
    {
        gift.count = std::min(gift.count, m_stock[account][gift.item]);
        if (gift.count > 0 && useStock(account, gift))
            m_storageMoves.push_back({account, gift, at});
        return gift.count;
    }
    void credit(const std::string& account, double coins) { m_coins[account] += coins; }
    // Another device of the account: the one move the client cannot know of. A credit whose
    // answer it never heard is not one: its request was known to be out.
    void elsewhere(const std::string& account, double coins, Time at)
    {
        credit(account, coins);
        m_moves.push_back({account, coins, at});
    }
    // A lucky box's send was taken: the account holds a box to open.
    void boxBought(const std::string& account) { ++m_boxes[account]; }
    // An opening finds a box of the account's, or is refused.
    bool openBox(const std::string& account)
    {
        if (m_boxes[account] == 0)
            return false;
        --m_boxes[account];
        return true;
    }
    bool taken(int send) const { return m_taken.count(send) > 0; }
    Time takenAt(int send) const { return m_taken.at(send); }
    const std::vector<Move>& moves() const { return m_moves; }
    const std::vector<StorageMove>& storageMoves() const { return m_storageMoves; }

private:
    bool useStock(const std::string& account, Gift gift)
    {
        int& held = m_stock[account][gift.item];
        if (held < gift.count)
            return false;
        held -= gift.count;
        return true;
    }

    std::map<std::string, double> m_coins;
    std::map<std::string, Stock> m_stock;
    std::map<int, Time> m_taken;
    std::vector<Move> m_moves;
    std::vector<StorageMove> m_storageMoves;
    std::map<std::string, int> m_boxes;
};

} // namespace simulated_paid_service

#include "room/PacedBatches.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

struct Batch {
    int atMs;
    std::vector<std::string> items;
    bool operator==(const Batch&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Batch& batch)
{
    out << batch.atMs << "ms:";
    for (const auto& item : batch.items)
        out << " " << item;
    return out;
}

// Hands items to a PacedBatches of 100 ms (with `flood` when given) at the times given (ms from
// the start; equal times share a turn) and notes the batches the receiver got, and when.
std::vector<Batch> batchesFor(const std::vector<std::pair<int, std::string>>& arrivals,
                              std::optional<PacedBatches::Flood> flood = std::nullopt)
{
    RunLoop::main().discardAll();
    const auto start = Clock::now();
    auto sinceStart = [&] { return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()); };
    std::vector<Batch> got;
    auto note = [&](const std::deque<std::string>& batch) { got.push_back({sinceStart(), {batch.begin(), batch.end()}}); };
    PacedBatches batches = flood ? PacedBatches(100ms, note, *flood) : PacedBatches(100ms, note);
    for (const auto& [atMs, item] : arrivals) {
        if (atMs > sinceStart()) // a later turn
            RunLoop::main().advance(std::chrono::milliseconds(atMs - sinceStart()));
        batches.add(item);
    }
    RunLoop::main().advance(1s);
    return got;
}

TEST(PacedBatches, ItemsAtAboutThePaceGoAtOnceAndFasterOnesWaitForTheNextBatchEarned)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> arrivals;
        std::vector<Batch> batches;
    };
    const Case cases[] = {
        {"one item", {{0, "a"}}, {{0, {"a"}}}},
        {"a burst in one turn", {{0, "a"}, {0, "b"}, {0, "c"}}, {{0, {"a", "b", "c"}}}},
        {"ten a second", {{0, "a"}, {100, "b"}, {200, "c"}, {300, "d"}}, {{0, {"a"}}, {100, {"b"}}, {200, {"c"}}, {300, {"d"}}}},
        {"ten a second, unevenly", {{0, "a"}, {105, "b"}, {195, "c"}, {300, "d"}}, {{0, {"a"}}, {105, {"b"}}, {195, {"c"}}, {300, {"d"}}}},
        {"quiet spells between", {{0, "a"}, {150, "b"}, {400, "c"}}, {{0, {"a"}}, {150, {"b"}}, {400, {"c"}}}},
        {"faster, once the burst is spent",
         {{0, "a"}, {30, "b"}, {60, "c"}, {90, "d"}, {120, "e"}, {250, "f"}},
         {{0, {"a"}}, {30, {"b"}}, {100, {"c", "d"}}, {200, {"e"}}, {300, {"f"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(batchesFor(c.arrivals), c.batches) << c.what;
}

// A thousand items a second for two seconds: about ten batches a second, none later than the
// pace, and every item once, in order.
TEST(PacedBatches, AFastStreamGoesInTenBatchesASecondWholeAndInOrder)
{
    std::vector<std::pair<int, std::string>> arrivals;
    for (int ms = 0; ms < 2000; ++ms)
        arrivals.emplace_back(ms, std::to_string(ms));
    const auto batches = batchesFor(arrivals);
    EXPECT_GE(batches.size(), 20u);
    EXPECT_LE(batches.size(), 20u + size_t(PacedBatches::kBurst));
    std::vector<std::string> delivered;
    for (const auto& batch : batches) {
        EXPECT_LE(batch.atMs - std::stoi(batch.items.front()), 100) << batch;
        delivered.insert(delivered.end(), batch.items.begin(), batch.items.end());
    }
    std::vector<std::string> sent;
    for (const auto& [ms, item] : arrivals)
        sent.push_back(item);
    EXPECT_EQ(delivered, sent);
}

// Past 30 waiting, items go every 20 ms instead of every 100: none in the flood waits longer
// than that and each batch after the burst's two is full. The flood's tail and anything soon after
// it wait one interval at most, and after a quiet spell an item goes at once again.
TEST(PacedBatches, AFloodGoesInFullBatchesAtItsOwnGapAndThePaceResumesAfterIt)
{
    std::vector<std::pair<int, std::string>> arrivals, sent;
    for (int ms = 0; ms < 1000; ++ms)
        arrivals.emplace_back(ms, std::to_string(ms));
    arrivals.emplace_back(1010, "1010");
    arrivals.emplace_back(3000, "3000");
    const auto batches = batchesFor(arrivals, PacedBatches::Flood{30, 20ms});
    std::vector<std::string> delivered;
    for (size_t i = 0; i < batches.size(); ++i) {
        const auto& batch = batches[i];
        const int waited = batch.atMs - std::stoi(batch.items.front());
        EXPECT_LE(waited, batch.atMs < 970 ? 30 : 100) << batch;
        if (i >= size_t(PacedBatches::kBurst) && batch.atMs < 970)
            EXPECT_GE(batch.items.size(), 30u) << batch;
        delivered.insert(delivered.end(), batch.items.begin(), batch.items.end());
    }
    std::vector<std::string> expected;
    for (const auto& [ms, item] : arrivals)
        expected.push_back(item);
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(batches.back(), (Batch{3000, {"3000"}}));
}

TEST(PacedBatches, AFlushHandsOverAtOnceAndWhatWasTakenBackIsNotHandedOver)
{
    std::vector<std::vector<std::string>> got;
    PacedBatches batches(100ms, [&](const std::deque<std::string>& batch) { got.emplace_back(batch.begin(), batch.end()); });
    batches.add("a");
    RunLoop::main().advance(10ms);
    batches.add("b");
    batches.flush(); // not waiting for its time
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    RunLoop::main().advance(10ms);
    batches.add("c");
    batches.add("d");
    EXPECT_EQ(batches.takeWaiting(), (std::deque<std::string>{"c", "d"}));
    RunLoop::main().advance(1s);
    EXPECT_EQ(got.size(), 2u);
}

} // namespace

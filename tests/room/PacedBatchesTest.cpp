#include "room/PacedBatches.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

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

// Items arrive at the times given (ms from the start; equal times share a turn); the batches
// are what the receiver got, and when.
TEST(PacedBatches, AtMostOneBatchAnIntervalAndTheFirstAfterAQuietSpellAtOnce)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> arrivals;
        std::vector<Batch> batches;
    };
    const Case cases[] = {
        {"one item", {{0, "a"}}, {{0, {"a"}}}},
        {"a burst in one turn", {{0, "a"}, {0, "b"}, {0, "c"}}, {{0, {"a", "b", "c"}}}},
        {"a steady stream",
         {{0, "a"}, {30, "b"}, {60, "c"}, {90, "d"}, {120, "e"}, {250, "f"}},
         {{0, {"a"}}, {100, {"b", "c", "d"}}, {200, {"e"}}, {300, {"f"}}}},
        {"quiet spells between", {{0, "a"}, {150, "b"}, {400, "c"}}, {{0, {"a"}}, {150, {"b"}}, {400, {"c"}}}},
        {"at the interval's edges", {{0, "a"}, {99, "b"}, {100, "c"}}, {{0, {"a"}}, {100, {"b"}}, {200, {"c"}}}},
    };
    for (const auto& c : cases) {
        RunLoop::main().discardAll();
        const auto start = Clock::now();
        auto sinceStart = [&] { return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()); };
        std::vector<Batch> got;
        PacedBatches batches(100ms, [&](const std::deque<std::string>& batch) {
            got.push_back({sinceStart(), {batch.begin(), batch.end()}});
        });
        for (const auto& [atMs, item] : c.arrivals) {
            if (atMs > sinceStart()) // a later turn
                RunLoop::main().advance(std::chrono::milliseconds(atMs - sinceStart()));
            batches.add(item);
        }
        RunLoop::main().advance(1s);
        EXPECT_EQ(got, c.batches) << c.what;
    }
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

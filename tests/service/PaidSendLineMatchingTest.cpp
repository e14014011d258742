// What lines that more than one send may have made prove together: a send makes one line at most.
#include "service/PaidSendLineMatching.h"

#include <gtest/gtest.h>

namespace {

const char kAccount[] = "10001";
const char kEcho[] = "gift\n101\n1";

// Each row: the lines of one shape, in the order they came, each with the sends that may have made
// it (all held); and what the last of them proved. The matching must move lines already given a
// send to find one for the next, and see the sends every matching gives a line.
TEST(PaidSendLineMatchingTest, LinesProveTheSendsEveryMatchingGivesOne)
{
    const struct Case {
        const char* what;
        std::vector<std::set<uint64_t>> lines;
        std::set<uint64_t> proven;
    } cases[] = {
        {"two lines that either of two sends made", {{1, 2}, {1, 2}}, {1, 2}},
        {"a third send that may have made one of them", {{1, 2, 3}, {1, 2}}, {}},
        {"two lines of two sends leave the third line the third send's", {{2, 3, 4}, {2, 3}, {2, 3}}, {2, 3, 4}},
        {"a line only one send may have made", {{5, 6, 7, 8}, {5, 6, 7, 8}, {6}}, {6}},
        {"a line of another shape proves nothing here", {{1, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaidSendLineMatching matching;
        const auto held = [](uint64_t) { return true; };
        matching.prove(kAccount, "broadcast\nhi", {1, 2}, held);
        std::set<uint64_t> proven;
        for (const auto& line : c.lines)
            proven = matching.prove(kAccount, kEcho, line, held);
        EXPECT_EQ(proven, c.proven);
        EXPECT_EQ(matching.weighsOn(kAccount, kEcho, held), c.proven.empty()) << "the lines that name them are spent";
    }
}

// A line of several stops weighing once none of its sends is held or due; a send due its own line
// is held until its delay passes, and proven, is due no more.
TEST(PaidSendLineMatchingTest, ALineWeighsWhileASendOfItsIsHeldOrDue)
{
    PaidSendLineMatching matching;
    std::set<uint64_t> held{1, 2};
    const auto holds = [&](uint64_t send) { return held.count(send) > 0; };
    matching.stillDue(kAccount, kEcho, 1, lumora::Clock::now() + std::chrono::seconds(10));
    matching.prove(kAccount, kEcho, {1, 2}, holds);
    held.clear();
    EXPECT_TRUE(matching.weighsOn(kAccount, kEcho, holds)) << "the first is due its line";
    EXPECT_EQ(matching.due(kAccount, kEcho), std::set<uint64_t>{1});
    held.insert(3);
    EXPECT_EQ(matching.prove(kAccount, kEcho, {1, 3}, holds), std::set<uint64_t>{}) << "either may be the third's";
    EXPECT_EQ(matching.prove(kAccount, kEcho, {1, 3}, holds), (std::set<uint64_t>{1, 2, 3})) << "three lines, three sends";
    EXPECT_TRUE(matching.due(kAccount, kEcho).empty());
    EXPECT_FALSE(matching.weighsOn(kAccount, kEcho, holds));
}

} // namespace

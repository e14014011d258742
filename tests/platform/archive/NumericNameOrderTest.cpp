/*
 * Checks an order of names in which runs of digits count as numbers, first on pairs of names, then
 * through the sorted listing of a real folder.
 */
#include "platform/archive/NumericNameOrder.h"
#include "platform/foundation/Files.h"
#include "tests/platform/archive/ScratchDir.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(NumericNameOrder, RunsOfDigitsCompareAsNumbers)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // The two longest names hold numbers too big for a 64-bit integer, yet differ in their last
    // digit only.
    const Case cases[] = {
        {"2.png", "10.png"},
        {"frame9", "frame10"},
        {"a1b2", "a1b10"},
        {"9", "a"},
        {"1.jpg", "1.png"},
        {"img", "img1"},
        {"02", "2"}, // equal as numbers: their bytes decide
        {"99999999999999999999998", "99999999999999999999999"},
        {"007", "8"},
    };
    for (const auto& c : cases) {
        // Both directions are asked, as sorting needs an order that holds one way only.
        EXPECT_TRUE(numericNameLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(numericNameLess(c.after, c.before)) << c.after << " < " << c.before;
    }
    EXPECT_FALSE(numericNameLess("10.png", "10.png"));
}

TEST(NumericNameOrder, ListsTheFilesOfAFolderInThatOrder)
{
    ScratchDir dir;
    for (const char* name : {"10.png", "2.png", "1.jpg", "frame.txt"})
        ASSERT_TRUE(writeFileAtomically(dir.path() / name, std::string("x")));
    // Its name would sort between the files, but only files are listed.
    std::filesystem::create_directory(dir.path() / "3.png");

    EXPECT_EQ(filesInNumericOrder(dir.path()), (std::vector<std::string>{"1.jpg", "2.png", "10.png", "frame.txt"}));
    // A path that is no folder gives no list at all, not an empty one.
    EXPECT_EQ(filesInNumericOrder(dir.path() / "10.png"), std::nullopt);
    EXPECT_EQ(filesInNumericOrder(dir.path() / "missing"), std::nullopt);
}

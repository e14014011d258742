/*
 * Pins how deep a JSON text may nest before jsonParse refuses it, and how jsonNestingWithin counts
 * the levels of a value already built.
 */
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace lumora;
using nlohmann::json;

namespace {

// Lists inside one another, the innermost empty: 3 gives [[[]]].
std::string nestedText(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

} // namespace

TEST(JsonNesting, TextsNestedBeyondTheLimitAreRefusedAndLogged)
{
    EXPECT_EQ(jsonParse(nestedText(kMostNesting)), json::parse(nestedText(kMostNesting)));
    // The brackets within the string are text and must come through unchanged.
    EXPECT_EQ(jsonParse(R"({"a":[1,{"b":"[[[{{"}]})"), json::parse(R"({"a":[1,{"b":"[[[{{"}]})"));
    EXPECT_FALSE(jsonParse("{\"a\":"));

    LogCapture log;
    EXPECT_FALSE(jsonParse(nestedText(kMostNesting + 1)));
    EXPECT_FALSE(jsonParse(nestedText(30000)));
    EXPECT_TRUE(log.contains("nested deeper"));
}

TEST(JsonNesting, AValueCountsItsListsAndDictionaries)
{
    struct Case {
        json value;
        // The smallest limit that accepts the value. In the third case a dictionary, a list, a
        // dictionary and a list make 4.
        int levels;
    } cases[] = {
        {json(5), 0},
        {json::array(), 1},
        {json::parse(R"({"a":[1,{"b":[]}],"c":2})"), 4},
        {json::parse(nestedText(30000)), 30000},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(jsonNestingWithin(c.value, c.levels)) << c.levels;
        if (c.levels > 0) {
            EXPECT_FALSE(jsonNestingWithin(c.value, c.levels - 1)) << c.levels;
        }
    }
}

/*
 * Pins down how the JsonRead helpers turn loosely typed JSON members into C++ values. Most tests
 * read one shared constant object that holds a member for each kind of value, and compare the
 * result with a table. What cannot be converted shows up as nullopt, a null pointer, an empty list
 * or the caller's fallback, depending on the helper.
 */
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace lumora;

namespace {

// "huge" is text too large for 32 bits but not for 64, and hugeNumber is too large for both, so
// the two limits are tested apart.
const json kReply = json::parse(R"({
    "text": "abc", "int": 42, "negative": -7, "float": 2.5, "whole": 3.0, "big": 12345678901,
    "yes": true, "no": false, "null": null, "object": {"a": 1}, "list": [1, "x", null, {"b": 2}, false, 4.5],
    "lead": "007", "port": "8080", "junk": "abc", "spaced": "  -12px", "huge": "99999999999",
    "fraction": "3.75", "hugeNumber": 1e30
})");

} // namespace

// Numbers are written in their shortest form, so 3.0 gives "3", and booleans give "1" and "0".
// Null and containers count as having no text, just like an absent member.
TEST(JsonRead, textOfEveryKind)
{
    struct Case { const char* key; std::optional<std::string> text; };
    const Case cases[] = {
        {"text", "abc"}, {"int", "42"}, {"negative", "-7"}, {"float", "2.5"}, {"whole", "3"},
        {"big", "12345678901"}, {"yes", "1"}, {"no", "0"}, {"null", std::nullopt},
        {"object", std::nullopt}, {"list", std::nullopt}, {"absent", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonText(kReply, c.key), c.text) << c.key;
    EXPECT_EQ(jsonTextOr(kReply, "null"), "");
    EXPECT_EQ(jsonTextOr(kReply, "absent", "-"), "-");
    EXPECT_EQ(jsonText(json("x"), "key"), std::nullopt) << "a value that is not an object has no members";
}

// Text is read from its leading number: blanks before it and letters after it are ignored, so "
// -12px" gives -12 and "abc" gives 0. Values out of range stop at the type's maximum instead of
// wrapping round.
TEST(JsonRead, numbersAsThePlatformReadsThem)
{
    struct Case { const char* key; int32_t i; int64_t i64; double d; };
    const Case cases[] = {
        {"int", 42, 42, 42},          {"negative", -7, -7, -7},     {"float", 2, 2, 2.5},
        {"lead", 7, 7, 7},            {"port", 8080, 8080, 8080},   {"junk", 0, 0, 0},
        {"spaced", -12, -12, -12},    {"fraction", 3, 3, 3.75},     {"yes", 1, 1, 1},
        {"huge", INT32_MAX, 99999999999, 99999999999},
        {"big", INT32_MAX, 12345678901, 12345678901},
        {"hugeNumber", INT32_MAX, INT64_MAX, 1e30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonInt(kReply, c.key), c.i) << c.key;
        EXPECT_EQ(jsonInteger(kReply, c.key), c.i64) << c.key;
        EXPECT_DOUBLE_EQ(jsonDouble(kReply, c.key), c.d) << c.key;
    }
    // Null and containers take the caller's fallback in the same way as a missing member.
    for (const char* key : {"null", "object", "list", "absent"}) {
        EXPECT_EQ(jsonInt(kReply, key, -1), -1) << key;
        EXPECT_EQ(jsonDouble(kReply, key, 0.5), 0.5) << key;
    }
}

// Text is not true merely because it is not empty: "001" is true, but "000" and "no" are false.
// Leading blanks are skipped, so "  t" is true.
TEST(JsonRead, booleans)
{
    const json values = json::parse(R"({"t": true, "one": 1, "zero": 0, "Yes": "Yes", "true": "true",
        "001": "001", "000": "000", "no": "no", "neg": "-5", "blank": "  t", "empty": "", "null": null})");
    struct Case { const char* key; bool value; };
    const Case cases[] = {{"t", true},    {"one", true}, {"zero", false}, {"Yes", true},
                          {"true", true}, {"001", true}, {"000", false},  {"no", false},
                          {"neg", true},  {"blank", true}, {"empty", false}};
    for (const auto& c : cases)
        EXPECT_EQ(jsonBool(values, c.key), c.value) << c.key;
    EXPECT_TRUE(jsonBool(values, "null", true)) << "null counts as absent";
}

TEST(JsonRead, membersOfTheRightTypeOnly)
{
    EXPECT_NE(jsonObject(kReply, "object"), nullptr);
    EXPECT_EQ(jsonObject(kReply, "list"), nullptr);
    EXPECT_NE(jsonArray(kReply, "list"), nullptr);
    EXPECT_EQ(jsonArray(kReply, "text"), nullptr);

    // Of the six list entries only {"b": 2} is an object.
    auto objects = jsonObjects(kReply, "list");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ((*objects[0])["b"], 2);
    // Null, the object and also false are left out, although jsonText gives "0" for a false
    // member.
    EXPECT_EQ(jsonTexts(kReply, "list"), (std::vector<std::string>{"1", "x", "4.5"}));
    EXPECT_TRUE(jsonObjects(kReply, "text").empty());
}

// Bad input gives nullopt and no exception. Empty text is bad input too, not a JSON null.
TEST(JsonRead, parseRejectsWhatIsNotJson)
{
    EXPECT_EQ(jsonParse("<html>error</html>"), std::nullopt);
    EXPECT_EQ(jsonParse("{\"a\":\"\xff\"}"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(jsonParse(""), std::nullopt);
    EXPECT_EQ(jsonParse("[1]"), json::parse("[1]"));
}

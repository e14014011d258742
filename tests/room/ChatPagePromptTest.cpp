/*
 * Checks how a chat page's prompt is read in two stages: parse() takes the text apart into a
 * method and its decoded arguments, then user() makes a viewer of those arguments, given the id of
 * the person watching. Each stage refuses on its own. A malformed text gives no prompt at all,
 * while a well-formed one with unusable arguments keeps its method and names nobody.
 */
#include "room/ChatPagePrompt.h"

#include "service/URLEncoder.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// A prompt as the chat pages raise it: the method quoted, the arguments percent-encoded.
std::string prompt(const std::string& method, const std::string& args)
{
    return "lumora:'" + method + "'?args=" + URLEncoder::encode(args);
}

TEST(ChatPagePrompt, ReadsTheQuotedMethodAndTheUserOfItsArguments)
{
    // The level arrives as the text "4" and is read as a number. User 7 is not the watching 10001,
    // so he is returned.
    const auto parsed = ChatPagePrompt::parse(prompt("chatWith", R"({"userId":"7","userName":"小七","richLevel":"4"})"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->method, "chatWith");
    const auto user = parsed->user("10001");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userid, "7");
    EXPECT_EQ(user->nickname, "小七");
    EXPECT_EQ(user->richlevel, 4);
}

TEST(ChatPagePrompt, TextsWithoutArgumentsOrAQuotedMethodAreNoRequest)
{
    // One bad escape refuses the whole text, even after a good one such as %7B.
    const std::string refused[] = {
        "lumora:'chatWith'",                   // no arguments
        "lumora:'chatWith?args={}",            // one quote
        "lumora:chatWith?args={}",             // no quote
        "lumora:'chatWith'?args=%7B%zz",       // a broken escape
        "lumora:'chatWith'?args=%FF%FE",       // bytes that are not UTF-8
    };
    for (const auto& text : refused)
        EXPECT_FALSE(ChatPagePrompt::parse(text)) << text;
}

TEST(ChatPagePrompt, ArgumentsThatAreNoUserOrTheViewerHimselfNameNobody)
{
    // The deep nesting has its brackets balanced, so only its depth sets it apart from the plain
    // list above.
    const std::pair<const char*, std::string> cases[] = {
        {"a list", prompt("goInfo", "[1,2]")},
        {"not JSON", prompt("goInfo", "{userId:7")},
        {"nested beyond reason", prompt("goInfo", std::string(10000, '[') + std::string(10000, ']'))},
        {"no user id", prompt("goInfo", R"({"userName":"x"})")},
        {"the viewer", prompt("goInfo", R"({"userId":"10001","userName":"我自己"})")},
    };
    for (const auto& [name, text] : cases) {
        const auto parsed = ChatPagePrompt::parse(text);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(parsed->method, "goInfo") << name;
        EXPECT_FALSE(parsed->user("10001")) << name;
    }
}

TEST(ChatPagePrompt, TheMethodRunsFromTheFirstQuoteToTheLast)
{
    // The text holds three quotes; stopping at the second would give the method as a.
    const auto parsed = ChatPagePrompt::parse(prompt("a'b", R"({"userId":7,"richLevel":2})"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->method, "a'b");
    ASSERT_TRUE(parsed->user(""));
    EXPECT_EQ(parsed->user("")->userid, "7"); // a number reads as its text
}

} // namespace

/*
 * Runs checkChatLine over a table of chat lines and compares both parts of its verdict: whether
 * the line may go, and the text that comes with a refusal. A row sets only the ChatLine fields it
 * depends on and leaves the others at that struct's defaults. Many rows sit just on either side of
 * a limit. Two rows break two rules at once, and the text they expect shows which check comes
 * first.
 */
#include "room/ChatSendRules.h"

#include <gtest/gtest.h>

namespace {

// `times` counts pieces, not characters: twelve "[微笑]" make 48 characters, still under the limit
// of 50, so that row can be refused only for its number of emoji. Zero or fewer times gives an
// empty string.
std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct Case {
    const char* name;
    ChatLine line;
    bool send;
    // Compared for accepted lines too, so those rows must carry "". With `send` false, "" means a
    // refusal that shows nothing.
    const char* message;
};

TEST(ChatSendRules, LinesAreCheckedInOrderAndRefusedWithTheirTexts)
{
    // Designated initializers must follow the order in which ChatLine declares its fields, or the
    // row does not compile.
    const Case cases[] = {
        {"rich level 0: seven characters", {.text = "1234567", .viewerRichLevel = 0}, true, ""},
        {"rich level 0: eight characters", {.text = "12345678", .viewerRichLevel = 0}, false, "一富以下的用户，最多发送7个字符哦."},
        // Lengths count UTF-16 units: four characters outside the basic plane are eight.
        {"rich level 0: four astral characters", {.text = "😀😀😀😀", .viewerRichLevel = 0}, false,
         "一富以下的用户，最多发送7个字符哦."},
        {"rich level 0: three astral and one", {.text = "😀😀😀a", .viewerRichLevel = 0}, true, ""},
        {"50 characters", {.text = repeat("字", 50), .viewerRichLevel = 1}, true, ""},
        {"51 characters", {.text = repeat("字", 51), .viewerRichLevel = 1}, false, "您最多可以输入50个文字！"},
        {"11 emoji", {.text = repeat("[微笑]", 11), .viewerRichLevel = 5}, true, ""},
        {"12 emoji", {.text = repeat("[微笑]", 12), .viewerRichLevel = 5}, false, "您最多可以发送11个表情！"},
        {"12 unknown codes are text", {.text = repeat("[无]", 12), .viewerRichLevel = 5}, true, ""},
        {"limit 5, rich level 4, public",
         {.text = "hi", .viewerRichLevel = 4, .starLimitType = 2, .starLimitValue = 5}, false, "本房间只允许5富及以上用户发言"},
        {"limit 11, rich level 4, public",
         {.text = "hi", .viewerRichLevel = 4, .starLimitType = 2, .starLimitValue = 11}, false, "本房间只允许男爵及以上用户发言"},
        {"limit 5, rich level 5, public", {.text = "hi", .viewerRichLevel = 5, .starLimitType = 2, .starLimitValue = 5}, true, ""},
        {"limit 5, rich level 4, private to the star",
         {.text = "hi", .isPublic = false, .viewerRichLevel = 4, .starLimitType = 2, .starLimitValue = 5}, true, ""},
        {"limit 31 is the last title",
         {.text = "hi", .viewerRichLevel = 4, .starLimitType = 2, .starLimitValue = 31}, false, "本房间只允许创世神及以上用户发言"},
        {"limit above 31 refuses without a word",
         {.text = "hi", .viewerRichLevel = 30, .starLimitType = 2, .starLimitValue = 32}, false, ""},
        {"limit 0 refuses nobody", {.text = "hi", .viewerRichLevel = 0, .starLimitType = 2, .starLimitValue = 0}, true, ""},
        {"another limit type", {.text = "hi", .viewerRichLevel = 1, .starLimitType = 1, .starLimitValue = 5}, true, ""},
        {"private from rich level 2 to everyone: the level first",
         {.text = "hi", .isPublic = false, .viewerRichLevel = 2, .toEveryone = true}, false,
         "抱歉，三富以下的用户，不能使用私聊功能."},
        {"private from rich level 3 to everyone",
         {.text = "hi", .isPublic = false, .viewerRichLevel = 3, .toEveryone = true}, false, "亲，不能对所有人私聊!"},
        {"private from rich level 3 to a viewer", {.text = "hi", .isPublic = false, .viewerRichLevel = 3}, true, ""},
        {"private, too long for rich level 0: the length first",
         {.text = "12345678", .isPublic = false, .viewerRichLevel = 0}, false, "一富以下的用户，最多发送7个字符哦."},
    };
    for (const auto& c : cases) {
        const auto verdict = checkChatLine(c.line);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's
        // name tells which one failed.
        EXPECT_EQ(verdict.send, c.send) << c.name;
        EXPECT_EQ(verdict.message, c.message) << c.name;
    }
}

} // namespace

/*
 * Judges a chat line by running it through the rules in turn and returning at the first one it
 * breaks, so the viewer gets one message even when several rules fail.
 */
#include "room/ChatSendRules.h"

#include "platform/foundation/Utf16.h"
#include "room/RichLevelTitles.h"
#include "shell/ui/RichTextParse.h"

namespace {

constexpr size_t kLongestLowLevelLine = 7;
constexpr size_t kLongestLine = 50;
constexpr int kMostEmoji = 11;
constexpr int32_t kLimitByRichLevel = 2;
constexpr int32_t kLowestPrivateRichLevel = 3;

ChatSendVerdict refused(std::string message) { return {false, std::move(message)}; }

std::string replaceFirst(std::string text, const std::string& mark, const std::string& value)
{
    if (auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), value);
    return text;
}

} // namespace

ChatSendVerdict checkChatLine(const ChatLine& line)
{
    const size_t length = lumora::utf16Length(line.text);
    // At rich level 0 a text of 7 units passes and one of 8 is refused; from level 1 on, the limit
    // of 50 below applies.
    if (line.viewerRichLevel < 1 && length > kLongestLowLevelLine)
        return refused("一富以下的用户，最多发送7个字符哦.");
    if (length > kLongestLine)
        return refused("您最多可以输入50个文字！");
    if (RichTextParse::caculateEmojiCountFromText(line.text) > kMostEmoji)
        return refused("您最多可以发送11个表情！");

    if (line.isPublic) {
        if (line.starLimitType == kLimitByRichLevel && line.viewerRichLevel < line.starLimitValue) {
            const auto& titles = richLevelTitles();
            // The value is a 1-based index into the titles, so 3 names titles[2]. A value with no
            // title is refused with an empty text, which also keeps the index in range.
            if (line.starLimitValue < 1 || line.starLimitValue > int32_t(titles.size()))
                return refused({});
            return refused(replaceFirst("本房间只允许%@及以上用户发言", "%@", titles[line.starLimitValue - 1]));
        }
        return {true, {}};
    }
    if (line.viewerRichLevel < kLowestPrivateRichLevel)
        return refused("抱歉，三富以下的用户，不能使用私聊功能.");
    if (line.toEveryone)
        return refused("亲，不能对所有人私聊!");
    return {true, {}};
}

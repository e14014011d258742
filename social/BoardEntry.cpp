/*
 * Turns an entry's text into rich-text markup by finding its first user link and swapping that
 * link's two tags. The drawn and the measured versions share one rewrite, so they differ only in
 * the tags put around the name.
 */
#include "social/BoardEntry.h"

#include "platform/ui/RichTextLabel.h"

#include <optional>

namespace board_entry_detail {

constexpr std::string_view kOpen = "<a href";
constexpr std::string_view kOpenEnd = "'>";
constexpr std::string_view kClose = "</a>";

struct Link {
    size_t open, openEnd, close;
};

// The first of each marker, when they follow each other; a text whose markers are out of
// order holds no link.
std::optional<Link> findLink(const std::string& content)
{
    const size_t open = content.find(kOpen);
    const size_t openEnd = content.find(kOpenEnd);
    const size_t close = content.find(kClose);
    if (open == std::string::npos || openEnd == std::string::npos || close == std::string::npos)
        return std::nullopt;
    // Keeps the two ranges that rewrite replaces from overlapping. An empty name still counts as a
    // link.
    if (openEnd < open || close < openEnd + kOpenEnd.size())
        return std::nullopt;
    return Link{open, openEnd, close};
}

std::string rewrite(const std::string& content, std::string_view openTag, std::string_view closeTag)
{
    std::string text = content;
    if (auto link = findLink(content)) {
        // The closing tag goes first so that the earlier offsets stay valid. With markers at 0, 10
        // and 15, characters 15 to 18 are replaced, then 0 to 11.
        text.replace(link->close, kClose.size(), closeTag);
        text.replace(link->open, link->openEnd + kOpenEnd.size() - link->open, openTag);
    }
    return "<p style = margin:0px ><font style=line-height:1.1; size=12 color=#424242>" + text + "</font></p>";
}

} // namespace board_entry_detail

namespace BoardEntry {

std::string markup(const std::string& content)
{
    return board_entry_detail::rewrite(content, "<font size=12 color=#aacf53>", "</font>");
}

// The green link has the wrapper's size 12, so dropping its tags keeps the text size.
std::string heightMarkup(const std::string& content) { return board_entry_detail::rewrite(content, "", ""); }

double rowHeight(const std::string& content)
{
    return lumora::RichTextLabel::heightForMarkup(heightMarkup(content), kBodyWidth) + kRowChrome;
}

std::string emptyText(bool isPhotoComment, bool isOther)
{
    if (isPhotoComment)
        return isOther ? "赶紧评论，抢个沙发！(^_^)" : "这张照片没有评论!(-_-)";
    return isOther ? "赶紧抢沙发，留下个脚印！(^_^)" : "没有人给你留言!(-_-)";
}

} // namespace BoardEntry

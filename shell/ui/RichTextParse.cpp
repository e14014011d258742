#include "shell/ui/RichTextParse.h"

#include "platform/foundation/TextTrim.h"
#include "shell/ui/EmojiBoardView.h"

#include <algorithm>

namespace {

void appendText(std::string& buffer, std::vector<RichTextInfo>& items)
{
    std::string run = lumora::trimSpacesAndTabs(buffer);
    if (!run.empty())
        items.push_back({false, std::move(run)});
    buffer.clear();
}

} // namespace

// Bytes are scanned rather than characters: "[" and "]" are ASCII, which never occurs inside
// a multi-byte UTF-8 character, so a code is only ever judged on a character boundary.
void RichTextParse::analyzeText(std::string_view text, std::vector<RichTextInfo>& storeArray)
{
    std::string buffer;
    std::string pending; // a code being read: empty, or "[" and what followed it
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            buffer += pending;
            pending.assign(1, '[');
        } else if (!pending.empty()) {
            pending += c;
        } else {
            buffer += c;
            continue;
        }
        if (c != ']' && i + 1 < text.size())
            continue;
        if (EmojiBoardView::EmojiImageNameFromCoder(pending)) {
            appendText(buffer, storeArray);
            storeArray.push_back({true, std::move(pending)});
        } else {
            buffer += pending;
        }
        pending.clear();
    }
    appendText(buffer, storeArray);
}

int RichTextParse::caculateEmojiCountFromText(std::string_view text)
{
    if (text.find('[') == std::string_view::npos)
        return 0;
    std::vector<RichTextInfo> items;
    analyzeText(text, items);
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const RichTextInfo& i) { return i.isPicture; }));
}

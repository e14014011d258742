// Any bytes as the markup of a rich-text label (message texts come from other users): reading
// never fails, what it gives is valid UTF-8 with bounded styles, and laying it out at a width
// gives a finite height.
#include "platform/foundation/Utf8.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextMarkup.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view markup(reinterpret_cast<const char*>(data), size);
    const auto paragraphs = lumora::parseRichTextMarkup(markup);
    for (const auto& paragraph : paragraphs) {
        if (paragraph.runs.empty() || paragraph.margin < 0 || paragraph.margin > 200)
            std::abort();
        for (const auto& run : paragraph.runs) {
            if (run.text.empty() || run.style.fontSize < 1 || run.style.fontSize > 200 ||
                run.style.lineHeight < 0.5 || run.style.lineHeight > 5)
                std::abort();
            for (size_t at = 0; at < run.text.size();) {
                const auto c = lumora::decodeUtf8At(run.text, at);
                if (c.value == 0 || (c.value == 0xFFFD && c.bytes == 1))
                    std::abort();
                at += c.bytes;
            }
        }
    }
    // Layout is slow for huge inputs; the reading above is what untrusted bytes reach first.
    if (size <= 4096) {
        const double height = lumora::RichTextLabel::heightForMarkup(std::string(markup), 200);
        if (!std::isfinite(height) || height < 0)
            std::abort();
    }
    return 0;
}

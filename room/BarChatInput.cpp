/*
 * Sets up the bars' chat input and edits its text and size. Emoji are bracketed codes inside the
 * text, so adding one joins strings and deleting one cuts the text at its last opening bracket.
 * The bar's own frame changes along with the input's height.
 */
#include "room/BarChatInput.h"

#include "platform/foundation/Utf16.h"

using namespace lumora;

namespace BarChatInput {

std::shared_ptr<GrowingTextView> makeInput(const CGRect& frame)
{
    auto input = std::make_shared<GrowingTextView>(frame);
    input->setContentInset(UIEdgeInsets{5, 5, 5, 5});
    input->layer().setCornerRadius(3);
    input->layer().setBorderColor(UIColor::lightGrayColor());
    input->layer().setBorderWidth(1);
    input->setMinNumberOfLines(1);
    input->setMaxNumberOfLines(2);
    input->setReturnKeyType(UIReturnKeySend);
    input->setFont(UIFont::systemFontOfSize(15));
    input->internalTextView()->setScrollIndicatorInsets(UIEdgeInsets{5, 0, 5, 0});
    input->setBackgroundColor(UIColor::whiteColor());
    return input;
}

void followInputHeight(UIView& bar, GrowingTextView& input, CGFloat height)
{
    // Negative when the input shrinks, which moves the bar's top down again. From 31 to 49 the
    // difference is 18: a bar at y 400 and 73 high becomes y 382 and 91 high, its bottom still at
    // 473.
    const CGFloat grown = height - input.frame().size.height;
    CGRect frame = bar.frame();
    frame.origin.y -= grown;
    frame.size.height += grown;
    bar.setFrame(frame);
    if (utf16Length(input.text()) < 3)
        return;
    auto inner = input.internalTextView();
    inner->setContentOffset(CGPointMake(0, inner->contentSize().height - inner->frame().size.height));
}

void appendEmojiCode(GrowingTextView& input, const std::string& code)
{
    input.setText(input.text() + code);
    input.textViewDidChange(input.internalTextView().get());
}

std::optional<std::string> backEmojiStringWithOriginString(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const size_t open = text.rfind('[');
    // "hi[a][b]" becomes "hi[a]". A closing bracket with no "[" in the text falls through and goes
    // as a single character.
    if (text.back() == ']' && open != std::string::npos)
        return text.substr(0, open);
    // The last whole character goes, never half of a surrogate pair.
    return utf16Prefix(text, utf16Length(text) - 1);
}

void deleteLastEmoji(GrowingTextView& input)
{
    if (auto shorter = backEmojiStringWithOriginString(input.text()))
        input.setText(*shorter);
}

} // namespace BarChatInput

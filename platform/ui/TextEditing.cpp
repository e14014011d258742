/*
 * Keeps a text and a selection counted in UTF-16 units, and sends typing and deleting through one
 * replace step. replace asks the callback before it touches anything, so a refusal leaves text and
 * selection as they were; setText does not ask.
 */
#include "platform/ui/TextEditing.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace lumora {

void TextEditing::setText(const std::string& text)
{
    m_text = text;
    m_selection = {utf16Length(m_text), 0};
}

void TextEditing::setSelectedRange(NSRange range)
{
    size_t start = utf16Length(utf16Prefix(m_text, range.location));
    size_t end = utf16Length(utf16Prefix(m_text, range.location + range.length));
    m_selection = {start, std::max(start, end) - start};
}

bool TextEditing::insertText(const std::string& text, const ShouldChange& shouldChange)
{
    return replace(m_selection, text, shouldChange);
}

bool TextEditing::deleteBackward(const ShouldChange& shouldChange)
{
    if (m_selection.length > 0)
        return replace(m_selection, "", shouldChange);
    if (m_selection.location == 0)
        return false;
    // One unit back may fall inside a surrogate pair, and the prefix then stops before it. With
    // the caret at 2 after a lone emoji, start becomes 0 and both units go.
    size_t start = utf16Length(utf16Prefix(m_text, m_selection.location - 1));
    return replace({start, m_selection.location - start}, "", shouldChange);
}

bool TextEditing::replace(NSRange range, const std::string& replacement, const ShouldChange& shouldChange)
{
    if (shouldChange && !shouldChange(range, replacement))
        return false;
    m_text = utf16Replace(m_text, range.location, range.length, replacement);
    m_selection = {range.location + utf16Length(replacement), 0};
    return true;
}

} // namespace lumora

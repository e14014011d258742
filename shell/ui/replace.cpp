/*
 * Small searches and substitutions on text views; results are new strings.
 */
#include "shell/ui/replace.h"

#include "platform/foundation/TextTrim.h"

namespace replace {

bool containString(std::string_view text, std::string_view part)
{
    return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string replaceSpaceWithBR(std::string_view text)
{
    static constexpr std::string_view kBreak = "</br>";
    std::string result;
    size_t from = 0;
    // Each round copies the text before a marker and continues behind it, so "a</br>b" becomes "a
    // b". What follows the last marker is added after the loop.
    for (size_t at; (at = text.find(kBreak, from)) != std::string_view::npos; from = at + kBreak.size())
        result.append(text.substr(from, at - from)).append("  ");
    return result.append(text.substr(from));
}

std::string trimmedWhitespaceAndNewlineString(std::string_view text)
{
    return lumora::trimWhitespaceAndNewlines(text);
}

} // namespace replace

/*
 * Cuts UTF-8 text to a budget of UTF-16 units, then moves the cut back to the nearest cursor
 * position Pango reports.
 */
#include "platform/ui/WholeCharacters.h"

#include "platform/foundation/Utf16.h"

#include <pango/pango.h>

#include <vector>

namespace lumora {

std::string utf16PrefixOfWholeCharacters(std::string_view text, size_t units)
{
    std::string prefix = utf16Prefix(text, units);
    // The g_utf8 calls below need valid UTF-8, so malformed text keeps the plain cut.
    if (prefix.size() == text.size() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return prefix;
    // Pango marks where a cursor may stand: the boundaries of the user-perceived characters.
    const glong characters = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    std::vector<PangoLogAttr> attrs(static_cast<size_t>(characters) + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(), attrs.data(),
                        static_cast<int>(attrs.size()));
    glong kept = g_utf8_strlen(prefix.data(), static_cast<gssize>(prefix.size()));
    // With "e" plus a combining accent and one unit, kept goes from 1 to 0 and the result is
    // empty.
    while (kept > 0 && !attrs[static_cast<size_t>(kept)].is_cursor_position)
        --kept;
    return std::string(text.substr(0, static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), kept) - text.data())));
}

} // namespace lumora

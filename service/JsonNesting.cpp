/*
 * Measures bracket depth in one pass over the characters, without recursion, so deep nesting costs
 * no stack here.
 */
#include "service/JsonNesting.h"

namespace lumora {

bool jsonNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (char c : text) {
        if (inText) {
            // The character after a backslash is skipped whatever it is, so \" does not end the
            // text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

} // namespace lumora

/*
 * Checks an edit of the report text against kMostCharacters, leaving the counting to
 * TextLengthLimit.
 */
#include "shell/ui/WarningViewController.h"

#include "shell/ui/TextLengthLimit.h"

bool WarningViewController::editAllowed(const std::string& text, lumora::NSRange range, const std::string& replacement)
{
    return TextLengthLimit::editAllowed(text, range, replacement, kMostCharacters);
}

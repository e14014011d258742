#pragma once
#include "platform/ui/NSRange.h"
#include "shell/ui/ReportForm.h"

#include <string>

// The report screen of a user or a photo, opened from the rooms and the user pages.
class WarningViewController : public ReportForm {
public:
    // Whether an edit of `text` (UTF-16 range, replacement) keeps the report within its limit.
    static bool editAllowed(const std::string& text, lumora::NSRange range, const std::string& replacement);
};

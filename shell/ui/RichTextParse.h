#pragma once
#include "shell/ui/RichTextInfo.h"

#include <string_view>
#include <vector>

// Splits chat texts into text runs and the emoji codes that the tables know.
class RichTextParse {
public:
    // Appends the text's pieces in order. Text runs are trimmed of spaces and tabs at both ends
    // and empty ones are dropped; a bracketed code that no table holds stays text.
    static void analyzeText(std::string_view text, std::vector<RichTextInfo>& storeArray);
    // The number of known emoji codes in the text.
    static int caculateEmojiCountFromText(std::string_view text);
};

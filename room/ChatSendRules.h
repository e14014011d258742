#pragma once
#include <cstdint>
#include <string>

// What the room knows when the viewer sends a chat line.
struct ChatLine {
    std::string text;
    bool isPublic = true;
    int32_t viewerRichLevel = 0;
    bool toEveryone = false;
    // The room's speaking limit: type 2 lets only rich levels from the value on speak in public.
    int32_t starLimitType = 0;
    int32_t starLimitValue = 0;
};

// Whether a line may go, and otherwise the text that tells the viewer why (empty: refused
// without a word).
struct ChatSendVerdict {
    bool send = false;
    std::string message;
};

// The room's rules for the viewer's chat lines, checked in a fixed order: the length a
// low rich level allows, the longest line, the most emoji, then the room's speaking limit for
// public lines or the rich level and target of private ones. Lengths count UTF-16 units.
ChatSendVerdict checkChatLine(const ChatLine& line);

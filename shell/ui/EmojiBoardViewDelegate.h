#pragma once
#include "platform/ui/UIButton.h"

#include <optional>
#include <string>

class EmojiBoardView;

// What an emoji board reports; every method is optional.
class EmojiBoardViewDelegate {
public:
    virtual ~EmojiBoardViewDelegate() = default;
    // An emoji was tapped: its number from 1 and its code (nothing when the table has none).
    virtual void emojiBoardView(EmojiBoardView* board, int index, const std::optional<std::string>& emojicoder) {}
    virtual void emojiBoardViewDeleteEmoji() {}
    virtual void emojiBoardView(EmojiBoardView* board, lumora::UIButton* sendButton) {}
};

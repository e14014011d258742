#pragma once
#include "platform/ui/UIButton.h"

#include <string>

// A button that opens a composer for one target (a user's board, a photo, the author of an
// entry) and carries that target's id as the service gave it: ids are text, and a tag would
// change one that is not a small number.
class TargetButton : public lumora::UIButton {
public:
    using UIButton::UIButton;
    std::string targetID;
};

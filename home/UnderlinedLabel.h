#pragma once
#include "platform/ui/UILabel.h"

// A centred label whose every line is underlined across its own width.
class UnderlinedLabel : public lumora::UILabel {
public:
    using UILabel::UILabel;
    void drawRect(const lumora::CGRect& rect) override;
};

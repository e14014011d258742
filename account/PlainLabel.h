#pragma once
#include "platform/ui/UILabel.h"

#include <memory>
#include <string>

// A label of the account screens: one text in the system font of that size and a colour, on a
// clear background.
std::shared_ptr<lumora::UILabel> plainLabel(const lumora::CGRect& frame, const std::string& text, lumora::CGFloat fontSize,
                                            lumora::UIColor colour,
                                            lumora::NSTextAlignment alignment = lumora::NSTextAlignmentLeft);

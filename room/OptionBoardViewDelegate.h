#pragma once
#include <cstddef>

class OptionBoardView;

// Hears which item of the option board was tapped; optional.
class OptionBoardViewDelegate {
public:
    virtual ~OptionBoardViewDelegate() = default;
    virtual void optionBoardView(OptionBoardView* board, size_t index) {}
};

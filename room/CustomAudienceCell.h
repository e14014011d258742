#pragma once
#include "room/AudienceCell.h"

#include <memory>

class CustomAudienceCell;

// Draws an audience row in one pass: frame and photo, name, level icon, admin mark, arrow and
// the separator.
class CustomAudienceCellContentView : public lumora::UIView {
public:
    CustomAudienceCellContentView(const lumora::CGRect& frame, std::weak_ptr<CustomAudienceCell> cell);

    void drawRect(const lumora::CGRect& rect) override;

private:
    std::weak_ptr<CustomAudienceCell> m_cell;
};

// The audience list's row: a warm background, no selection highlight, and a drawing view that
// fills its content.
class CustomAudienceCell : public AudienceCell {
public:
    static std::shared_ptr<CustomAudienceCell> create(std::string reuseIdentifier);
    using AudienceCell::AudienceCell; // use create, which also adds the drawing view

    void redrawRect();

private:
    std::shared_ptr<CustomAudienceCellContentView> m_drawing;
};

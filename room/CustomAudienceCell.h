#pragma once
#include "room/AudienceCell.h"

#include <memory>

class CustomAudienceCell;

// Draws an audience row in one pass: frame and photo, name, level icon, admin mark, arrow and
// the separator.
class CustomAudienceCellContentView : public lumora::UIView {
public:
    CustomAudienceCellContentView(const lumora::CGRect& frame, std::weak_ptr<CustomAudienceCell> cell);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void drawRect(const lumora::CGRect& rect) override;

private:
    std::weak_ptr<CustomAudienceCell> m_cell;
    bool m_highlighted = false;
};

// The audience list's row: a warm background, no selection highlight, and a drawing view that
// fills its content.
class CustomAudienceCell : public AudienceCell {
public:
    static std::shared_ptr<CustomAudienceCell> create(std::string reuseIdentifier);
    using AudienceCell::AudienceCell; // use create, which also adds the drawing view

    const std::shared_ptr<CustomAudienceCellContentView>& drawingView() const { return m_drawing; }
    void redrawRect();

private:
    std::shared_ptr<CustomAudienceCellContentView> m_drawing;
};

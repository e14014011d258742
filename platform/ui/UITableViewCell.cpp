#include "platform/ui/UITableViewCell.h"

#include "platform/ui/UIGraphics.h"

#include <cairo.h>

namespace lumora {

UITableViewCell::UITableViewCell(UITableViewCellStyle, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), m_reuseIdentifier(std::move(reuseIdentifier)),
      m_contentView(std::make_shared<UIView>(CGRectMake(0, 0, 320, 44)))
{
    setBackgroundColor(UIColor::whiteColor());
    addSubview(m_contentView);
}

UILabel& UITableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = std::make_shared<UILabel>();
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return *m_textLabel;
}

void UITableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    setNeedsDisplay();
}

void UITableViewCell::setShowsSeparator(bool shows)
{
    m_showsSeparator = shows;
    setNeedsDisplay();
}

void UITableViewCell::layoutSubviews()
{
    CGRect b = bounds();
    m_contentView->setFrame(b);
    if (m_textLabel)
        m_textLabel->setFrame(CGRectMake(15, 0, std::max(0.0, b.width() - 30), b.height()));
}

void UITableViewCell::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    if (m_selected && m_selectionStyle != UITableViewCellSelectionStyleNone) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_fill(cr);
    }
    if (m_showsSeparator) {
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_rectangle(cr, rect.minX() + 15, rect.maxY() - 0.5, rect.width() - 15, 0.5);
        cairo_fill(cr);
    }
}

} // namespace lumora

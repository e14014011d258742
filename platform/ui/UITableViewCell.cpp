/*
 * Keeps a row's state and turns it into layout and drawing. The setters store a value and ask for
 * a redraw or a new layout: layoutSubviews places the content from the editing flag and the delete
 * button, and drawRect paints the highlight and the separator. Selection and highlighting meet in
 * updateHighlight, which also passes their combined state to the text label.
 */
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
        // A label made late takes on the current state here, since earlier calls to setSelected or
        // setHighlighted had no label to tell.
        updateHighlight();
        setNeedsLayout();
    }
    return *m_textLabel;
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    updateHighlight();
}

void UITableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateHighlight();
}

void UITableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateHighlight();
}

// Without a selection style the cell shows neither state itself.
void UITableViewCell::updateHighlight()
{
    if (m_textLabel)
        m_textLabel->setHighlighted((m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone);
    setNeedsDisplay();
}

void UITableViewCell::setShowsSeparator(bool shows)
{
    m_showsSeparator = shows;
    setNeedsDisplay();
}

void UITableViewCell::setSeparatorColor(UIColor color)
{
    m_separatorColor = color;
    setNeedsDisplay();
}

void UITableViewCell::setEditing(bool editing, bool)
{
    m_editing = editing;
    setNeedsLayout();
}

void UITableViewCell::setDeleteConfirmationButton(std::shared_ptr<UIView> button)
{
    // The old button has to leave the view before the slot is overwritten, or nothing here could
    // reach it again.
    if (m_deleteButton)
        m_deleteButton->removeFromSuperview();
    m_deleteButton = std::move(button);
    if (m_deleteButton)
        addSubview(m_deleteButton);
    setNeedsLayout();
    layoutIfNeeded();
}

// Goes through the virtual setters, so a subclass's overrides run too. The editing flag and the
// separator settings are left as they were.
void UITableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    setDeleteConfirmationButton(nullptr);
}

void UITableViewCell::layoutSubviews()
{
    CGRect b = bounds();
    CGFloat left = m_editing ? kEditingControlWidth : 0;
    CGFloat shift = 0;
    if (m_deleteButton) {
        CGFloat width = m_deleteButton->frame().width();
        m_deleteButton->setFrame(CGRectMake(b.width() - width, 0, width, b.height()));
        shift = width;
    }
    // The button moves the content without narrowing it, while editing does both. A 320-point cell
    // in editing mode with a 74-point button puts the content at 38 - 74 = -36, 282 wide.
    m_contentView->setFrame(CGRectMake(left - shift, 0, b.width() - left, b.height()));
    if (m_textLabel)
        m_textLabel->setFrame(CGRectMake(15, 0, std::max(0.0, m_contentView->bounds().width() - 30), b.height()));
}

void UITableViewCell::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    // The fill comes before the separator, which would otherwise be painted over.
    if ((m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone) {
        if (m_selectionStyle == UITableViewCellSelectionStyleBlue)
            cairo_set_source_rgb(cr, 0.02, 0.46, 0.91);
        else
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_fill(cr);
    }
    if (m_showsSeparator) {
        cairo_set_source_rgba(cr, m_separatorColor.red(), m_separatorColor.green(), m_separatorColor.blue(),
                              m_separatorColor.alpha());
        cairo_rectangle(cr, rect.minX() + 15, rect.maxY() - 0.5, rect.width() - 15, 0.5);
        cairo_fill(cr);
    }
}

} // namespace lumora

#pragma once
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

namespace lumora {

enum UITableViewCellStyle { UITableViewCellStyleDefault = 0 };
enum UITableViewCellSelectionStyle {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue,
    UITableViewCellSelectionStyleGray,
};
enum UITableViewCellEditingStyle {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete,
    UITableViewCellEditingStyleInsert,
};

// The system's separator grey.
inline constexpr UIColor kDefaultSeparatorColor{0.78, 0.78, 0.8};

// A row of a table. Subclasses put their views into contentView. A cell taken back for reuse
// keeps what it showed until its new owner changes it. Highlighted (under a finger) or selected,
// a cell with a selection style fills its background in that style and shows its text label
// highlighted. While editing, the content makes room for the editing control on the left; a
// delete confirmation button sits at the right edge and pushes the content aside.
class UITableViewCell : public UIView {
public:
    static constexpr CGFloat kEditingControlWidth = 38;

    UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UIView& contentView() { return *m_contentView; }
    // Made on first use, across the cell with a 15-point margin.
    UILabel& textLabel();
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // The table's separator line along the bottom edge.
    bool showsSeparator() const { return m_showsSeparator; }
    void setShowsSeparator(bool shows);
    UIColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(UIColor color);

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    // The table hands in the button it made, or null to take it away.
    void setDeleteConfirmationButton(std::shared_ptr<UIView> button);
    bool showingDeleteConfirmation() const { return m_deleteButton != nullptr; }

    // Called when the table hands the cell out again; the content stays.
    virtual void prepareForReuse();
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

private:
    void updateHighlight();

    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UIView> m_deleteButton;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleBlue;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_showsSeparator = false;
    UIColor m_separatorColor = kDefaultSeparatorColor;
    bool m_editing = false;
};

} // namespace lumora

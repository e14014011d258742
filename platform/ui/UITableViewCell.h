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

// A row of a table. Subclasses put their views into contentView. A cell taken back for reuse
// keeps what it showed until its new owner changes it.
class UITableViewCell : public UIView {
public:
    UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UIView& contentView() { return *m_contentView; }
    // Made on first use, across the cell with a 15-point margin.
    UILabel& textLabel();
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    // The table's separator line along the bottom edge.
    bool showsSeparator() const { return m_showsSeparator; }
    void setShowsSeparator(bool shows);
    virtual void setSelected(bool selected, bool animated = false);

    // Called when the table hands the cell out again; the content stays.
    virtual void prepareForReuse() { setSelected(false); }
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleBlue;
    bool m_selected = false;
    bool m_showsSeparator = false;
};

} // namespace lumora

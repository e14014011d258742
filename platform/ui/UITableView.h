#pragma once
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/CellPool.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

enum UITableViewStyle { UITableViewStylePlain = 0, UITableViewStyleGrouped };
enum UITableViewCellSeparatorStyle { UITableViewCellSeparatorStyleNone = 0, UITableViewCellSeparatorStyleSingleLine };
enum UITableViewRowAnimation {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight,
    UITableViewRowAnimationLeft,
    UITableViewRowAnimationTop,
    UITableViewRowAnimationBottom,
    UITableViewRowAnimationNone,
    UITableViewRowAnimationMiddle,
    UITableViewRowAnimationAutomatic = 100,
};

class TableRowSwipe;

// A scroll view of rows in sections. Only the rows within the bounds have cells; a cell that
// scrolls out goes to a pool by reuse identifier, from which dequeueReusableCellWithIdentifier
// hands it out again. Data source and delegate are weak. reloadData asks for counts and heights
// at once and for cells at the next layout (visibleCells and cellForRowAtIndexPath lay out
// first); a new data source or delegate is first asked at the next layout.
// A finger on a row highlights it; a tap selects it. Rows the data source lets edit can be
// deleted: a swipe to the left across such a row, or a tap on its editing control in editing
// mode, shows a delete button; a tap on the button asks the data source to commit the deletion,
// and any other touch on the table puts the button away.
class UITableView : public UIScrollView {
public:
    static constexpr CGFloat kDefaultRowHeight = 44;
    static constexpr CGFloat kDeleteButtonWidth = 74;
    static constexpr double kRowAnimationDuration = 0.3;
    static constexpr const char* kDeleteButtonTitle = "删除";

    explicit UITableView(const CGRect& frame, UITableViewStyle style = UITableViewStylePlain);

    void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);
    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<UITableViewDelegate> tableDelegate() const { return m_delegate.lock(); }
    UITableViewStyle style() const { return m_style; }
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(UIColor color);
    // Without selection a tap on a row selects nothing and tells nobody.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    std::shared_ptr<UIView> tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<UIView> view);

    void reloadData();
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    // Null when the row is not on screen.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath);

    std::optional<NSIndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const NSIndexPath& indexPath, bool animated = false);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated = false);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // Whether the data source lets the row be edited.
    bool canEditRowAtIndexPath(const NSIndexPath& indexPath);
    // Shows the delete button on an editable row on screen (one row at a time).
    void showDeleteConfirmationForRowAtIndexPath(const NSIndexPath& indexPath);
    void hideDeleteConfirmation();
    std::optional<NSIndexPath> indexPathShowingDeleteConfirmation() const { return m_confirming; }
    // Takes the rows out after the data source has dropped them: the cells of the rows go
    // (animated, on the clock) and the rows below move up. Paths off the table are ignored;
    // counts that do not add up make the table reload.
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    void touchTapped(CGPoint point) override;

private:
    struct Section {
        CGFloat top = 0;  // of the header
        CGFloat headerHeight = 0;
        std::vector<CGFloat> rowTops;  // one more than rows: the last is where the footer starts
        CGFloat footerHeight = 0;
    };
    // Asks the data source and delegate for the shape of the table when it is stale.
    void updateGeometry();
    // Lets go of the rows shown (their cells go to the pool) and of the selection.
    void discardRows();
    void replaceAttached(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view);
    void tile();
    void recycle(const NSIndexPath& indexPath);
    void placeSupplementary(std::map<int, std::shared_ptr<UIView>>& shown, bool header, const CGRect& visible);
    void installRowSwipe();
    void commitDeletion();
    void unhighlight();
    // Takes a deleted row's cell away, animated, and into the pool.
    void removeDeletedCell(const std::shared_ptr<UITableViewCell>& cell, UITableViewRowAnimation animation);

    UITableViewStyle m_style;
    CGFloat m_rowHeight = kDefaultRowHeight;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleSingleLine;
    UIColor m_separatorColor = kDefaultSeparatorColor;
    bool m_allowsSelection = true;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_delegate;
    std::shared_ptr<UIView> m_tableHeaderView;
    std::shared_ptr<UIView> m_tableFooterView;
    std::vector<Section> m_sections;
    bool m_geometryStale = true;
    CellPool<NSIndexPath, UITableViewCell> m_cells;
    std::map<int, std::shared_ptr<UIView>> m_headers;
    std::map<int, std::shared_ptr<UIView>> m_footers;
    std::optional<NSIndexPath> m_selected;
    std::optional<NSIndexPath> m_highlighted;
    bool m_editing = false;
    std::optional<NSIndexPath> m_confirming;
    bool m_touchPutAwayConfirmation = false;
    std::shared_ptr<TableRowSwipe> m_rowSwipe;
};

} // namespace lumora

#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TopUpDownView;

class TopUpDownViewDelegate {
public:
    virtual ~TopUpDownViewDelegate() = default;
    // The list opened or closed; the list's height after the change (0 when it closed).
    virtual void topUpDownViewClickTitle(TopUpDownView* chooser, double height) = 0;
    virtual void topUpDownViewSelectIndex(TopUpDownView* chooser, unsigned index) = 0;
};

// A drop-down chooser: a title button showing the chosen text, and a list of the texts that
// opens under it, each row as high as the chooser.
class TopUpDownView : public lumora::UIView, public lumora::UITableViewDataSource, public lumora::UITableViewDelegate {
public:
    static constexpr double kAnimationSeconds = 0.3;

    // The title is the given one or the first text; nothing without either.
    static std::shared_ptr<TopUpDownView> initWithFrame(const lumora::CGRect& frame, const std::optional<std::string>& title,
                                                        const std::vector<std::string>& textArray);
    // The first text as title, "" without texts.
    static std::shared_ptr<TopUpDownView> initWithFrame(const lumora::CGRect& frame,
                                                        const std::vector<std::string>& textArray);
    explicit TopUpDownView(const lumora::CGRect& frame);

    // The title button: opens or closes the list.
    void actionSelect(lumora::UIButton* sender);

    int tableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return int(dataArray.size()); }
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    // A plain list cell of the recharge drop-downs: no selection look, the text 15 pt grey.
    static std::shared_ptr<lumora::UITableViewCell> listCell(lumora::UITableView& tableView, const std::string& identifier,
                                                             const std::string& text);

    std::vector<std::string> dataArray;
    unsigned selectedIndex = 0;
    std::weak_ptr<TopUpDownViewDelegate> delegate;
    std::shared_ptr<lumora::UIButton> selectBtn;
    std::shared_ptr<lumora::UITableView> table;

private:
    void build(const std::string& title);

    std::shared_ptr<lumora::UIImageView> m_downArrowImgView;
    lumora::CGRect m_originFrame;
};

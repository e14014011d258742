#pragma once
#include "shell/ui/PullRefreshList.h"
#include "shell/ui/RootView.h"

// A base view with a pull-to-refresh header and a load-more footer over a scroll view of its own.
class RefreshListView : public RootView, public PullRefreshList {
public:
    using RootView::RootView;

protected:
    std::shared_ptr<PullRefreshList> refreshListSelf() override
    {
        return std::static_pointer_cast<RefreshListView>(shared_from_this());
    }
};

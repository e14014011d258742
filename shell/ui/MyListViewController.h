#pragma once
#include "shell/ui/PullRefreshList.h"
#include "shell/ui/RootViewController.h"

// A titled screen with a pull-to-refresh header and a load-more footer over a scroll view of
// its own.
class MyListViewController : public RootViewController, public PullRefreshList {
protected:
    std::shared_ptr<PullRefreshList> refreshListSelf() override
    {
        return std::static_pointer_cast<MyListViewController>(shared_from_this());
    }
};

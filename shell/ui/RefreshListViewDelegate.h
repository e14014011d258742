#pragma once

// What a list with a pull-to-refresh header and a load-more footer asks its owner.
class RefreshListViewDelegate {
public:
    virtual ~RefreshListViewDelegate() = default;
    // Load the first page again (fresh) or the next page.
    virtual void startAsyncRequestData(bool fresh) {}
};

using MyListViewDelegate = RefreshListViewDelegate;

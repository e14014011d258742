#pragma once
#include "platform/foundation/Error.h"
#include "service/HttpRequestMethod.h"
#include "shell/ui/UniversalListViewController.h"

#include <memory>
#include <string>
#include <vector>

class UserCenterViewController;

// What the fans and follows lists share: the current user's users, 15 a page, one 50-point row
// each, a tap opening the user's page. Slid in over the user centre, back out towards it.
class UserListViewController : public UniversalListViewController, public UniversalListViewDelegate {
public:
    static constexpr int kPageSize = 15;

    // The rows held, in order; the table shows `rowCount` of them, which always equals their number.
    std::vector<std::shared_ptr<FansInfo>> rows;
    int rowCount = 0;

    // The user centre that opened the list (not kept alive by it).
    void freshData(std::weak_ptr<UserCenterViewController> opener) { m_delegate = std::move(opener); }

    // Makes the screen the list's delegate, data source and own delegate.
    void viewDidLoad() override;
    // Asks the first page again (fresh) or the next one; a later page drops the users it
    // repeats, which a cancel on an earlier page shifts forward.
    void startAsyncRequestData(bool fresh) override;
    void actionBack(lumora::UIButton* sender) override;

    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView*,
                                                                      const lumora::NSIndexPath&) override
    {
        return 50;
    }
    int numberOfSectionsInTableView(lumora::UITableView*) override { return 1; }
    int hvTableViewNumberOfRowsInSection(lumora::UITableView*, int) override { return rowCount; }
    void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

protected:
    virtual std::string title() const = 0;
    virtual std::string registryKey() const = 0;
    // The list call for one page.
    virtual lumora::Parameters pageCall(int page) const = 0;
    // Shown after a reply that leaves the list empty.
    virtual std::string emptyText() const = 0;
    // The user a row stands for.
    virtual const std::string& userOf(const FansInfo& row) const = 0;
    // The user page opened from a row, before it is presented.
    virtual void configureUserPage(UserCenterViewController&) {}

    // Sends the list call for the request; `answered` gets the reply text or the error.
    void postPage(const ListPaging::Request& request,
                  std::function<void(UserListViewController&, const ListPaging::Request&,
                                     const std::optional<std::string>&, const std::optional<lumora::Error>&)>
                      answered);
    // Takes a parsed page into the rows (replacing them when fresh); false when the reply is no page.
    bool takePage(const ListPaging::Request& request, const std::string& reply, int* count);
    void tell(const std::string& text);
    // Keeps the empty text over the list while it holds no rows.
    void noteWhenEmpty();

    std::weak_ptr<UserCenterViewController> m_delegate;

private:
    void pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                     const std::optional<lumora::Error>& error);
};

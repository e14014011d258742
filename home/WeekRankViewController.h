#pragma once
#include "home/GiftRankView.h"
#include "platform/foundation/Error.h"
#include "platform/ui/UIScrollView.h"
#include "shell/ui/GiftInvitation.h"
#include "shell/ui/MyListViewController.h"

#include <memory>
#include <string>
#include <vector>

// "周星排名": the places one star holds this week in each gift's week-star ranking, a grid of
// two columns under the service's note on the week. Loads once, when first shown; a star
// without places gets an invitation to send a gift instead.
class WeekRankViewController : public MyListViewController {
public:
    static constexpr int kMostPlaces = 100;

    explicit WeekRankViewController(std::string starId) : sId(std::move(starId)) {}

    std::string sId;
    bool isRquestData = false;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
    std::shared_ptr<lumora::UILabel> m_textView;
    std::vector<WeekGiftPlace> m_dataList;
    std::shared_ptr<lumora::UILabel> m_invitation; // shown when the star holds no place

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void leftDrawerButtonPress(lumora::UIButton*) override;
    void handleTapGestureRecongnizer();

    void startAsyncRequestData();
    void startRequestRankList();
    void showTextViewWithStr(const std::string& note);
    void layoutGiftRankView();

private:
    std::shared_ptr<WeekRankViewController> self()
    {
        return std::static_pointer_cast<WeekRankViewController>(shared_from_this());
    }
    void setupView();
    void showInvitation();
    void showFailure(const lumora::Error& error);
    lumora::CGFloat noteBottom() const;
};

#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// What the subscription grid tells the screen it lies on.
class SubscribeStarViewDelegate {
public:
    virtual ~SubscribeStarViewDelegate() = default;
    // A panel was laid over the grid; "addView" for the panel that adds subscriptions.
    virtual void viewChange(const std::string& name, const std::shared_ptr<lumora::UIView>& view) = 0;
    // A star's page to present.
    virtual void presentStarPage(const std::shared_ptr<lumora::UIViewController>& page) = 0;
};

// The grid of stars whose start of show the user subscribed to: three avatars a row, each with
// its delete button, then the add button and the rules of the service's limits.
class SubscribeStarView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kItemSize = 85;
    static constexpr lumora::CGFloat kColumnStep = 99.5;
    static constexpr lumora::CGFloat kRowStep = 122.5;
    static constexpr lumora::CGFloat kLeft = 18;

    explicit SubscribeStarView(const lumora::CGRect& frame);

    // The entries shown, each a dictionary with userId, userLogo and nickName.
    nlohmann::json dataArray = nlohmann::json::array();
    bool isDeling = false;
    std::shared_ptr<lumora::UIScrollView> scrollView;
    std::shared_ptr<lumora::UIButton> addButton;
    std::weak_ptr<SubscribeStarViewDelegate> viewChangeDelegate;

    // Rebuilds the grid from the dictionary's `list` (entries that are no dictionary are left
    // out); without a `list` array there is no add button.
    void setData(const nlohmann::json& data);
    const nlohmann::json& getSubscribeList() const { return dataArray; }

    void actionDeleteBtn(lumora::UIButton* sender);
    void actionAddSubBtn(lumora::UIButton* sender);
    void tapItemView(lumora::UIButton* sender);

    // The top-left of the grid slot `index` in the scroll view.
    static lumora::CGPoint slotOrigin(int index);

private:
    std::shared_ptr<SubscribeStarView> self();
    void addItem(const nlohmann::json& entry, int index);
    lumora::CGFloat addRules(lumora::CGFloat top);
    void deleted(int index, std::shared_ptr<lumora::UIView> overlay, bool removed);
};

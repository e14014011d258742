#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// The card lottery after a sign-in: up to nine face-down cards; the tapped card shows the award
// the service drew for this sign-in, then the others turn to show what they held. Below, the
// days signed this month and the awards of their band.
class LotteryView : public lumora::UIView {
public:
    static constexpr int kMostCards = 9;
    static constexpr double kTurnSeconds = 1.0;

    // `data` is the sign-in reply's data (allAward, luckyAward), `rewardData` the award bands,
    // `day` the days signed this month before this sign-in.
    static std::shared_ptr<LotteryView> make(const lumora::CGRect& frame, const nlohmann::json& data,
                                             const nlohmann::json& rewardData, int day);
    LotteryView(const lumora::CGRect& frame, const nlohmann::json& data);

    std::vector<std::shared_ptr<lumora::UIButton>> btnArray;
    // After the pick, with the won award moved under the tapped card.
    nlohmann::json data;
    bool isSelected = false;
    std::shared_ptr<lumora::UIScrollView> scrollView;
    std::shared_ptr<lumora::UILabel> dayLabel;
    std::shared_ptr<lumora::UILabel> awardsLabel;

    bool getStatus() const { return isSelected; }
    void actionSelectGift(lumora::UIButton* sender);
    void animationChangeSelectedCardFinished();
    // The key of the award bands for `signedDays` days, this sign-in included.
    static const char* bandKey(int signedDays);

private:
    void build(const nlohmann::json& rewardData, int day);
    // The award at `index` of allAward, or an empty record.
    nlohmann::json awardAt(size_t index) const;
    // Lays the award's face on the card: picture, name and a spinner until the picture is in.
    void showFace(lumora::UIButton& card, const nlohmann::json& award, const nlohmann::json& name);
};

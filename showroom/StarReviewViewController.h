#pragma once
#include "showroom/ReviewLivingStarViewController.h"

// The programme centre's programme detail screen; the registry makes one without a programme.
class StarReviewViewController : public ReviewLivingStarViewController {
public:
    using ReviewLivingStarViewController::ReviewLivingStarViewController;
    StarReviewViewController() : ReviewLivingStarViewController(nlohmann::json(), nullptr) {}
};

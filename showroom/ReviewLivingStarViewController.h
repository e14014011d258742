#pragma once
#include "platform/ui/UIImage.h"
#include "shell/ui/RootViewController.h"

#include <nlohmann/json.hpp>

#include <memory>

// A programme's detail and replay, presented modally; so far its title and preview only.
class ReviewLivingStarViewController : public RootViewController {
public:
    // initWithData:previewImage: the programme (the play-status answer's `data`) and a
    // picture to show until the replay starts (may be none).
    ReviewLivingStarViewController(nlohmann::json data, std::shared_ptr<lumora::UIImage> previewImage)
        : m_data(std::move(data)), m_previewImage(std::move(previewImage))
    {
    }
    const nlohmann::json& data() const { return m_data; }
    const std::shared_ptr<lumora::UIImage>& previewImage() const { return m_previewImage; }

    void viewDidLoad() override;
    // The back button dismisses the screen.
    void leftDrawerButtonPress(lumora::UIButton* sender) override { dismissViewControllerAnimated(true); }

private:
    nlohmann::json m_data;
    std::shared_ptr<lumora::UIImage> m_previewImage;
};

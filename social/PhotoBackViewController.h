#pragma once
#include "shell/ui/RootViewController.h"

// The report form for a photo of the own-album gallery.
class PhotoBackViewController : public RootViewController {
public:
    void setIsfromPhoto(bool fromPhoto) { m_isfromPhoto = fromPhoto; }
    bool isfromPhoto() const { return m_isfromPhoto; }

    void viewDidLoad() override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    bool m_isfromPhoto = false;
};

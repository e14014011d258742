#pragma once
#include "platform/ui/DrawerController.h"

#include <memory>

// The root drawer: the platform drawer with a dimming view over the centre, which runs the
// pending deep link each time it has appeared.
class LMDrawerController : public lumora::DrawerController {
public:
    using lumora::DrawerController::DrawerController;

    // The black view laid over the centre while the menu opens; made by the first movement.
    std::shared_ptr<lumora::UIView> centerOverView() const { return m_centerOverView; }
    void setCenterOverView(std::shared_ptr<lumora::UIView> view) { m_centerOverView = std::move(view); }

    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<lumora::UIView> m_centerOverView;
};

#pragma once
#include "platform/ui/ProgressHUDDelegate.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

namespace lumora {

enum ProgressHUDMode { ProgressHUDModeIndeterminate = 0, ProgressHUDModeText };

// A rounded dark box over a view with a spinner and/or a one-line label and a multi-line
// details label, for waits and short messages. Showing and hiding fade over kAnimationDuration
// on the run loop's clock; a delayed hide keeps the HUD alive until it runs.
class ProgressHUD : public UIView {
public:
    static constexpr double kAnimationDuration = 0.3;

    explicit ProgressHUD(const CGRect& frame);
    // A HUD as large as the view, added to it and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(UIView& view, bool animated);
    // Hides the topmost HUD of the view; false when there is none.
    static bool hideHUDForView(UIView& view, bool animated);

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(ProgressHUDMode mode);
    std::string labelText() const { return m_label->text(); }
    void setLabelText(const std::string& text);
    std::string detailsLabelText() const { return m_details->text(); }
    void setDetailsLabelText(const std::string& text);
    CGFloat margin() const { return m_margin; }
    void setMargin(CGFloat margin);
    CGFloat xOffset() const { return m_offset.x; }
    CGFloat yOffset() const { return m_offset.y; }
    void setXOffset(CGFloat x);
    void setYOffset(CGFloat y);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    std::shared_ptr<ProgressHUDDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ProgressHUDDelegate> delegate) { m_delegate = std::move(delegate); }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // The box drawn around the content, in this view's coordinates.
    CGRect boxFrame() const { return m_box; }

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

private:
    void done();

    ProgressHUDMode m_mode = ProgressHUDModeIndeterminate;
    std::shared_ptr<UIActivityIndicatorView> m_indicator;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UILabel> m_details;
    CGFloat m_margin = 20;
    CGPoint m_offset;
    bool m_removeOnHide = false;
    std::weak_ptr<ProgressHUDDelegate> m_delegate;
    CGRect m_box;
    unsigned m_generation = 0;  // a newer show or hide overrides a pending fade's end
};

} // namespace lumora

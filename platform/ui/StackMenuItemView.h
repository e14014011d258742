#pragma once
#include "platform/ui/TextStyle.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

namespace lumora {

class UIImageView;
class UILabel;

// One card of a fan-out menu: a title beside an image, or a left and a right image. The menu
// sets the highlight while a finger rests on the card.
class StackMenuItemView : public UIView {
public:
    // The image sits at the side the title is aligned to; a right alignment mirrors the card.
    StackMenuItemView(const CGRect& frame, const std::string& title, std::shared_ptr<UIImage> image,
                      NSTextAlignment alignment);
    // Each image at half its size, vertically centred: the right one 5 pt from the right edge,
    // the left one 5 pt left of it.
    StackMenuItemView(const CGRect& frame, std::shared_ptr<UIImage> leftImage, std::shared_ptr<UIImage> rightImage);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    std::shared_ptr<UILabel> titleLabel() const { return m_titleLabel; }
    std::shared_ptr<UIImageView> leftImageView() const { return m_leftImageView; }
    std::shared_ptr<UIImageView> rightImageView() const { return m_rightImageView; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIImageView> addImageView(std::shared_ptr<UIImage> image);
    void layoutTitleForm();
    void layoutTwoImageForm();

    std::shared_ptr<UILabel> m_titleLabel;  // the title form only
    std::shared_ptr<UIImageView> m_leftImageView;
    std::shared_ptr<UIImageView> m_rightImageView;  // the two-image form only
    bool m_highlighted = false;
};

} // namespace lumora

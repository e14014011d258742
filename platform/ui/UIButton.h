/*
 * Declares a control that keeps its values in maps by state and shows the current ones through a
 * label and an image view it creates itself. Changes to the state arrive through stateDidChange,
 * inherited from UIControl, and refresh both subviews.
 */
#pragma once
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <map>
#include <optional>
#include <string>

namespace lumora {

enum UIButtonType { UIButtonTypeCustom = 0 };

// A button with a title, an image and a background image per state. A state without its own
// value shows the normal state's. The image sits left of the title; both are centred.
class UIButton : public UIControl {
public:
    UIButton() : UIButton(CGRectZero) {}
    explicit UIButton(const CGRect& frame);
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(UIColor color, unsigned state);
    void setImage(std::shared_ptr<UIImage> image, unsigned state);
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state);
    std::string titleForState(unsigned state) const;
    UIColor titleColorForState(unsigned state) const;
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;

    // The current values are looked up on each call from the live state, not read back from the
    // subviews.
    std::string currentTitle() const { return titleForState(state()); }
    UIColor currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Font and alignment set through this reference stay, but text and colour are overwritten by
    // the next stateDidChange; use setTitle and setTitleColor for those.
    UILabel& titleLabel() { return *m_titleLabel; }
    UIImageView& imageView() { return *m_imageView; }
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);

    // The size passed in is ignored: the result comes from the content alone.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

protected:
    void stateDidChange() override;

private:
    // Defined in the .cpp file, so it can be called only from there.
    template <class V>
    static V lookup(const std::map<unsigned, V>& values, unsigned state, V fallback);
    CGSize imageSize() const;

    // Keys are whole state masks, so highlighted with selected is an entry of its own, apart from
    // either one alone.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, UIColor> m_titleColors;
    std::map<unsigned, std::shared_ptr<UIImage>> m_images;
    std::map<unsigned, std::shared_ptr<UIImage>> m_backgroundImages;
    // Created in the constructor and not replaced afterwards, which lets titleLabel() and
    // imageView() dereference without a check.
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UIEdgeInsets m_imageEdgeInsets;
    UIEdgeInsets m_titleEdgeInsets;
};

} // namespace lumora

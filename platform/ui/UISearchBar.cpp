#include "platform/ui/UISearchBar.h"

#include <algorithm>

namespace lumora {

namespace {
constexpr CGFloat kFieldInsetX = 8;
constexpr CGFloat kFieldInsetY = 6;
}

// Passes what the inner field tells to the bar's delegate, naming the bar. A separate object
// because the field holds its delegate and targets by shared pointer, which the bar, still being
// built, cannot give of itself.
class SearchFieldRelay : public UITextFieldDelegate {
public:
    explicit SearchFieldRelay(UISearchBar* bar) : m_bar(bar) {}

    void textFieldDidBeginEditing(UITextField*) override
    {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidBeginEditing(m_bar);
    }
    void textFieldDidEndEditing(UITextField*) override
    {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidEndEditing(m_bar);
    }
    bool textFieldShouldReturn(UITextField*) override
    {
        if (auto d = m_bar->delegate())
            d->searchBarSearchButtonClicked(m_bar);
        return true;
    }
    void textChanged(UITextField* field)
    {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidChange(m_bar, field->text());
    }

private:
    UISearchBar* m_bar;  // owns this relay
};

UISearchBar::UISearchBar(const CGRect& frame) : UIView(frame), m_relay(std::make_shared<SearchFieldRelay>(this))
{
    m_field->setBorderStyle(UITextBorderStyleRoundedRect);
    m_field->setReturnKeyType(UIReturnKeySearch);
    m_field->setDelegate(m_relay);
    m_field->addTarget(m_relay, &SearchFieldRelay::textChanged, UIControlEventEditingChanged);
    addSubview(m_background);
    addSubview(m_field);
    layoutSubviews();
}

UISearchBar::~UISearchBar() = default;

void UISearchBar::setSearchFieldBackground(std::shared_ptr<UIImage> image)
{
    m_background->removeFromSuperview();
    m_field->setBackground(std::move(image));
}

// A low bar gives up its margins above and below the field before the field's line of text.
void UISearchBar::layoutSubviews()
{
    const CGRect b = bounds();
    m_background->setFrame(b);
    const CGFloat insetY = std::clamp((b.height() - m_field->font().lineHeight()) / 2, CGFloat(0), kFieldInsetY);
    m_field->setFrame(b.insetBy(kFieldInsetX, insetY));
}

} // namespace lumora

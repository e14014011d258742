#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UISearchBarDelegate.h"
#include "platform/ui/UITextField.h"

#include <memory>
#include <string>

namespace lumora {

class SearchFieldRelay;

// A search field over a background. Both are exposed because screens restyle them (a background
// image, the field's font); the field's edits and its search key reach the bar's delegate.
class UISearchBar : public UIView {
public:
    UISearchBar() : UISearchBar(CGRectZero) {}
    explicit UISearchBar(const CGRect& frame);
    ~UISearchBar() override;

    const std::string& text() const { return m_field->text(); }
    void setText(const std::string& text) { m_field->setText(text); }
    const std::string& placeholder() const { return m_field->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { m_field->setPlaceholder(placeholder); }
    const std::shared_ptr<UITextField>& searchField() const { return m_field; }
    const std::shared_ptr<UIImageView>& backgroundView() const { return m_background; }
    // A screen's own picture of the search box: the field is drawn on it, in place of the bar's
    // background and the field's border.
    void setSearchFieldBackground(std::shared_ptr<UIImage> image);
    std::shared_ptr<UISearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIImageView> m_background = std::make_shared<UIImageView>();
    std::shared_ptr<UITextField> m_field = std::make_shared<UITextField>();
    std::shared_ptr<SearchFieldRelay> m_relay;
    std::weak_ptr<UISearchBarDelegate> m_delegate;
};

} // namespace lumora

#pragma once
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>

namespace lumora {

class UILabel;

// What a web view shows in its page's place while it cannot show the page: grey text on white
// over the whole view, resized with it; a tap anywhere on it asks to try again.
class PageUnavailableNote : public UIView {
public:
    // The note over the whole of `host`, as its topmost subview.
    static std::shared_ptr<PageUnavailableNote> show(UIView& host, const std::string& text,
                                                     std::function<void()> tryAgain);
    using UIView::UIView; // use show

    void layoutSubviews() override;

private:
    void tapped();

    std::shared_ptr<UILabel> m_text;
    std::function<void()> m_tryAgain;
};

} // namespace lumora

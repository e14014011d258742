/*
 * Searches a view tree by tag or text and tells whether a view is shown. Text search walks the
 * flat list that collect builds, and the first match in that order wins.
 */
#include "platform/ui/testing/ViewQuery.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace lumora::uitest {

namespace {

void collect(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& out)
{
    // A parent goes in before its children, so an outer match beats one nested inside it.
    out.push_back(view);
    for (auto& child : view->subviews())
        collect(child, out);
}

} // namespace

std::vector<std::shared_ptr<UIView>> allViews(UIView& root)
{
    std::vector<std::shared_ptr<UIView>> out;
    collect(root.shared_from_this(), out);
    return out;
}

std::shared_ptr<UIView> findByTag(UIView& root, int tag)
{
    return root.viewWithTag(tag);
}

std::shared_ptr<UIView> findByText(UIView& root, const std::string& text)
{
    for (auto& v : allViews(root)) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(v); button && button->currentTitle() == text)
            return v;
        // A button's own title label is found through the button above.
        if (auto label = std::dynamic_pointer_cast<UILabel>(v);
            label && label->text() == text && !dynamic_cast<UIButton*>(label->superview()))
            return v;
        if (accessibilityLabel(*v) == text)
            return v;
    }
    return nullptr;
}

bool isVisible(const UIView& view)
{
    // Each view's alpha is tested alone, not multiplied along the chain: a view at 0.05 inside
    // another at 0.05 still counts as visible.
    for (const UIView* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

} // namespace lumora::uitest

#pragma once
#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace lumora::uitest {

// Finds views in a tree, depth first in drawing order, including the root.
std::shared_ptr<UIView> findByTag(UIView& root, int tag);
// The first view showing `text`: a label's text, a button's current title, or the accessibility
// label of a view that draws its text itself.
std::shared_ptr<UIView> findByText(UIView& root, const std::string& text);
std::vector<std::shared_ptr<UIView>> allViews(UIView& root);

template <class T>
std::vector<std::shared_ptr<T>> findAllOfClass(UIView& root)
{
    std::vector<std::shared_ptr<T>> found;
    for (auto& v : allViews(root))
        if (auto t = std::dynamic_pointer_cast<T>(v))
            found.push_back(t);
    return found;
}

template <class T>
std::shared_ptr<T> findOfClass(UIView& root)
{
    auto all = findAllOfClass<T>(root);
    return all.empty() ? nullptr : all.front();
}

// Whether the view and all its ancestors are shown.
bool isVisible(const UIView& view);

} // namespace lumora::uitest

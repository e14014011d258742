#include "platform/ui/Accessibility.h"

#include <mutex>
#include <unordered_map>

namespace lumora {
namespace {

// Few views carry one: kept beside the views rather than in each.
std::unordered_map<const UIView*, std::string>& labels()
{
    static std::unordered_map<const UIView*, std::string> byView;
    return byView;
}

} // namespace

void setAccessibilityLabel(const UIView& view, std::string label)
{
    if (label.empty())
        labels().erase(&view);
    else
        labels()[&view] = std::move(label);
}

std::string accessibilityLabel(const UIView& view)
{
    auto found = labels().find(&view);
    return found == labels().end() ? std::string() : found->second;
}

void forgetAccessibilityLabel(const UIView& view)
{
    labels().erase(&view);
}

} // namespace lumora

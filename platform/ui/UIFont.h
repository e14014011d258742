#pragma once
#include "platform/ui/Geometry.h"

#include <string>

namespace lumora {

// A font by family, point size and weight. The system font is Noto Sans CJK, so Chinese and
// Latin text measure and draw with the same face.
class UIFont {
public:
    UIFont() = default;
    UIFont(std::string family, CGFloat size, bool bold = false)
        : m_family(std::move(family)), m_size(size), m_bold(bold) {}

    static UIFont systemFontOfSize(CGFloat size) { return {kSystemFamily, size}; }
    static UIFont boldSystemFontOfSize(CGFloat size) { return {kSystemFamily, size, true}; }
    static UIFont fontWithName(const std::string& name, CGFloat size) { return {name, size}; }

    const std::string& familyName() const { return m_family; }
    CGFloat pointSize() const { return m_size; }
    bool isBold() const { return m_bold; }
    UIFont fontWithSize(CGFloat size) const { return {m_family, size, m_bold}; }
    // The height of one line as text layout sets it.
    CGFloat lineHeight() const;
    bool operator==(const UIFont&) const = default;

    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";

private:
    std::string m_family = kSystemFamily;
    CGFloat m_size = 17;
    bool m_bold = false;
};

} // namespace lumora

#pragma once
#include "platform/ui/UIView.h"

#include <string>

namespace lumora {

// A cell of a quilt grid; subclasses draw themselves or hold subviews. A cell taken back for
// reuse keeps what it showed until its new owner changes it.
class QuiltViewCell : public UIView {
public:
    explicit QuiltViewCell(std::string reuseIdentifier) : m_reuseIdentifier(std::move(reuseIdentifier)) {}

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Called when the grid hands the cell out again.
    virtual void prepareForReuse() {}

private:
    std::string m_reuseIdentifier;
};

} // namespace lumora

#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace lumora {

class UIImage;

// The picture of a start-up notice, drawn as the screens draw their text (Pango, the CJK system
// font): the text wrapped within a box of a fixed width, over a 确定 button across its foot.
// Geometry is in points; the window that shows it draws it at a scale.
class StartupNoticeBox {
public:
    static constexpr CGFloat kWidth = 320;

    explicit StartupNoticeBox(const std::string& text);

    CGSize size() const { return {kWidth, buttonFrame().maxY()}; }
    // Where the lines are drawn; nothing of them lies outside it.
    CGRect textFrame() const;
    CGRect buttonFrame() const;

    // Draws the box into `cr`, whose user space is in points.
    void draw(cairo_t* cr) const;
    std::shared_ptr<UIImage> render(double scale) const;

private:
    TextLayout m_text;
};

} // namespace lumora

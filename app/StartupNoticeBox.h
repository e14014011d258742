#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;

namespace lumora {

class UIImage;

// The picture of a start-up notice, drawn as the screens draw their text (Pango, the CJK system
// font): a title and a message, centred and wrapped within a box of a fixed width, over a 确定
// button across its foot. The box is never taller than the most height it is given (none for 0):
// a message that would run past it ends with an ellipsis, so that the button stays on the screen.
// Geometry is in points; the window that shows it draws it at a scale.
class StartupNoticeBox {
public:
    static constexpr CGFloat kWidth = 320;

    StartupNoticeBox(const std::string& title, const std::string& message, CGFloat mostHeight);

    CGSize size() const { return {kWidth, buttonFrame().maxY()}; }
    // Where the title's and the message's lines are drawn; nothing of them lies outside.
    CGRect titleFrame() const;
    CGRect messageFrame() const;
    CGRect buttonFrame() const;

    // Draws the box into `cr`, whose user space is in points.
    void draw(cairo_t* cr) const;
    std::shared_ptr<UIImage> render(double scale) const;

private:
    TextLayout m_title;
    TextLayout m_message;
};

} // namespace lumora
